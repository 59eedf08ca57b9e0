// Pointer and keyboard for a headless GNOME Shell, through mutter's remote desktop API: the
// same virtual devices a remote desktop client uses, so the shell sees real input events.
// Mutter lets only the connection that created a session drive it, so this stays running and
// reads one command a line from standard input, answering each with "ok" once mutter took it:
//
//   move <x> <y>               the pointer to that point of the screen
//   button <1|2|3> <0|1>       left, middle or right button released (0) or pressed (1)
//   key <keysym> <0|1>         a key by its X keysym, in hex (ff1b: Escape)
//
// Absolute motion needs a screen-cast stream, which needs PipeWire; relative motion does not,
// so a move pushes the pointer into the top left corner first and then goes from there.
// (Hot corners must be off, or that corner opens the overview.)
const {Gio, GLib} = imports.gi;

const bus = Gio.DBus.session;
const service = 'org.gnome.Mutter.RemoteDesktop';

function call(path, iface, method, args, replyType) {
  return bus.call_sync(service, path, iface, method, args,
      replyType ? new GLib.VariantType(replyType) : null, Gio.DBusCallFlags.NONE, -1, null);
}

const [session] = call('/org/gnome/Mutter/RemoteDesktop', service, 'CreateSession', null,
    '(o)').deepUnpack();
const sessionInterface = `${service}.Session`;
call(session, sessionInterface, 'Start', null, null);

function relative(dx, dy) {
  call(session, sessionInterface, 'NotifyPointerMotionRelative',
      new GLib.Variant('(dd)', [dx, dy]), null);
}

// Linux input event codes of the buttons (BTN_LEFT, BTN_MIDDLE, BTN_RIGHT).
const buttons = {1: 0x110, 2: 0x112, 3: 0x111};

const input = new Gio.DataInputStream({base_stream: new Gio.UnixInputStream({fd: 0})});
for (;;) {
  const [line] = input.read_line_utf8(null);
  if (line === null)
    break;
  const [command, a, b] = line.trim().split(/\s+/);
  if (command === 'move') {
    relative(-100000, -100000);
    relative(Number(a), Number(b));
  } else if (command === 'button') {
    call(session, sessionInterface, 'NotifyPointerButton',
        new GLib.Variant('(ib)', [buttons[a], b === '1']), null);
  } else if (command === 'key') {
    call(session, sessionInterface, 'NotifyKeyboardKeysym',
        new GLib.Variant('(ub)', [parseInt(a, 16), b === '1']), null);
  } else {
    print(`unknown command: ${line}`);
    continue;
  }
  print('ok');
}
call(session, sessionInterface, 'Stop', null, null);
