// The pointer probe: an overlay layer surface on every output, for as long as it takes the
// pointer to enter one.
#include "app/shell/wayland_pointer.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include <wayland-client.h>

#include "app/shell/popover_placement.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace brimwell {
namespace {

// Finds the pointer by briefly covering each output with a transparent surface and waiting for the
// compositor to report the pointer entering one. waylandPointer() connects, collects the globals
// in one roundtrip, then requests two layer surfaces per output: the overlay that catches the
// pointer, and one that is only measured. The rest happens in listeners run by dispatchUntil(): a
// configure gives the overlay its buffer, which maps it, and an enter fills Probe::found. The
// listeners share their state through the Probe and its Outputs, and the Probe's destructor takes
// everything down on each return.
constexpr uint32_t kOverlayLayer = 3;
constexpr uint32_t kAllEdges = 1 | 2 | 4 | 8;  // top, bottom, left, right
// wl_shm's own number for 32-bit ARGB. With alpha in the pixel, all-zero bytes are fully
// transparent.
constexpr uint32_t kArgb8888 = 0;

// One output and what the probe hangs on it. The position stays at 0, 0 when the compositor has no
// xdg-output manager.
struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  QPoint position;  // in the layout, from xdg-output (wl_output's own is always 0, 0)
  QSize size;       // the whole output, as the overlay was told
  QSize free;       // what panels' exclusive zones leave, as the second surface was told
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  // Anchored like the overlay but keeping out of panels' zones, and never mapped: its size
  // tells the free area's.
  wl_surface* freeSurface = nullptr;
  zwlr_layer_surface_v1* freeLayer = nullptr;
};

// Owns the connection and the objects made on it. Members start out null and the destructor tests
// them, so a return halfway through the setup releases just what exists by then.
struct Probe {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_pointer* pointer = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zxdg_output_manager_v1* outputManager = nullptr;
  // Held by pointer because listeners keep an Output's address: an output announced during the
  // wait grows the vector, and the others must not move.
  std::vector<std::unique_ptr<Output>> outputs;
  std::optional<WaylandPointer> found;

  // Objects go before what they were made from: a layer surface before its wl_surface, the xdg
  // output before its wl_output. The layer surfaces must also be gone before the roundtrip below,
  // which dispatches events: their listener data lives in waylandPointer()'s `contexts`, already
  // destroyed by then.
  ~Probe() {
    for (const auto& output : outputs) {
      if (output->freeLayer) zwlr_layer_surface_v1_destroy(output->freeLayer);
      if (output->freeSurface) wl_surface_destroy(output->freeSurface);
      if (output->buffer) wl_buffer_destroy(output->buffer);
      if (output->layer) zwlr_layer_surface_v1_destroy(output->layer);
      if (output->surface) wl_surface_destroy(output->surface);
      if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
      wl_output_destroy(output->output);
    }
    if (pointer) wl_pointer_destroy(pointer);
    if (seat) wl_seat_destroy(seat);
    if (layerShell) zwlr_layer_shell_v1_destroy(layerShell);
    if (outputManager) zxdg_output_manager_v1_destroy(outputManager);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    if (display) {
      // The compositor is done with the overlay before anything else is shown: a window
      // mapped while it went away would lose the focus it was given.
      wl_display_roundtrip(display);
      wl_display_disconnect(display);
    }
  }
};

// The cast is unchecked, so `interface` must be the one that belongs to T.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// A transparent buffer of the output's size: a memory file's zeroes, never written.
wl_buffer* transparentBuffer(wl_shm* shm, int width, int height) {
  // Four bytes a pixel: a 1920 x 1080 output has a stride of 7680 and takes 8,294,400 bytes.
  const int stride = width * 4;
  const int fd = memfd_create("brimwell-pointer-probe", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  if (ftruncate(fd, off_t(stride) * height) == 0) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, stride * height);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, kArgb8888);
    // The buffer keeps the pool's memory alive, so the pool can go at once; likewise the
    // descriptor below, which libwayland duplicated for sending.
    wl_shm_pool_destroy(pool);
  }
  close(fd);
  return buffer;
}

// Fills listener entries whose events do not matter here: libwayland aborts the program when an
// event arrives for a null entry.
void ignore() {}

// The entries left null belong to later versions of wl_pointer. The seat is bound at version 1 and
// the pointer inherits that, so those events are not sent.
const wl_pointer_listener kPointerListener = {
    .enter =
        [](void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
          auto* probe = static_cast<Probe*>(data);
          for (const auto& output : probe->outputs) {
            if (output->surface != surface) continue;
            // Enter coordinates are relative to the surface, which starts at the output's corner.
            // On an output at 1920, 0 an enter at 100.5, 20.25 gives 2020, 20, the fractions being
            // cut off.
            const QPoint at = output->position + QPoint(wl_fixed_to_int(x), wl_fixed_to_int(y));
            probe->found = WaylandPointer{
                at, panelFreeArea(QRect(output->position, output->size), output->free, at)};
          }
        },
    .leave = [](void*, wl_pointer*, uint32_t, wl_surface*) { ignore(); },
    .motion = [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) { ignore(); },
    .button = [](void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) { ignore(); },
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) { ignore(); },
    .frame = nullptr,
    .axis_source = nullptr,
    .axis_stop = nullptr,
    .axis_discrete = nullptr,
    .axis_value120 = nullptr,
};

const wl_seat_listener kSeatListener = {
    .capabilities =
        [](void* data, wl_seat* seat, uint32_t capabilities) {
          auto* probe = static_cast<Probe*>(data);
          // Capabilities can be announced repeatedly; the first pointer is kept, so that no second
          // one is created over it and leaked.
          if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0 || probe->pointer) return;
          probe->pointer = wl_seat_get_pointer(seat);
          wl_pointer_add_listener(probe->pointer, &kPointerListener, probe);
        },
    .name = nullptr,
};

const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x,
                           int32_t y) { static_cast<Output*>(data)->position = QPoint(x, y); },
    .logical_size = [](void*, zxdg_output_v1*, int32_t, int32_t) { ignore(); },
    .done = [](void*, zxdg_output_v1*) { ignore(); },
    .name = nullptr,
    .description = nullptr,
};

// Serves both surfaces of an output and tells them apart by the layer object. Its data is a pair
// from waylandPointer()'s `contexts`, since it needs the Probe's wl_shm as well as the Output.
const zwlr_layer_surface_v1_listener kLayerListener = {
    .configure =
        [](void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
           uint32_t height) {
          auto [probe, output] = *static_cast<std::pair<Probe*, Output*>*>(data);
          // The protocol wants the configure acknowledged before a buffer is committed, so this
          // comes first.
          zwlr_layer_surface_v1_ack_configure(layer, serial);
          if (layer == output->freeLayer) {
            output->free = QSize(int(width), int(height));
            return;
          }
          output->size = QSize(int(width), int(height));
          // A later configure finds the buffer in place and only updates the size. A zero
          // dimension leaves nothing to allocate.
          if (output->buffer || width == 0 || height == 0) return;
          output->buffer = transparentBuffer(probe->shm, int(width), int(height));
          // Without a buffer the overlay stays unmapped, so the pointer cannot enter on this
          // output; the others still can answer.
          if (!output->buffer) return;
          wl_surface_attach(output->surface, output->buffer, 0, 0);
          wl_surface_commit(output->surface);
        },
    .closed = [](void*, zwlr_layer_surface_v1*) { ignore(); },
};

const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, uint32_t name, const char* interface,
           uint32_t version) {
          // Version 1 is bound throughout, which keeps the later events, null in the listeners,
          // from being sent. Only the first seat is used, while outputs accumulate.
          auto* probe = static_cast<Probe*>(data);
          const auto is = [interface](const wl_interface& known) {
            return std::strcmp(interface, known.name) == 0;
          };
          if (is(wl_compositor_interface)) {
            probe->compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, 1);
          } else if (is(wl_shm_interface)) {
            probe->shm = bind<wl_shm>(registry, name, &wl_shm_interface, 1);
          } else if (is(wl_seat_interface) && !probe->seat) {
            probe->seat = bind<wl_seat>(registry, name, &wl_seat_interface, 1);
            wl_seat_add_listener(probe->seat, &kSeatListener, probe);
          } else if (is(wl_output_interface)) {
            auto output = std::make_unique<Output>();
            output->output = bind<wl_output>(registry, name, &wl_output_interface, 1);
            probe->outputs.push_back(std::move(output));
          } else if (is(zwlr_layer_shell_v1_interface)) {
            probe->layerShell =
                bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, 1);
          } else if (is(zxdg_output_manager_v1_interface)) {
            probe->outputManager = bind<zxdg_output_manager_v1>(
                registry, name, &zxdg_output_manager_v1_interface, std::min(version, 1U));
          }
        },
    .global_remove = [](void*, wl_registry*, uint32_t) { ignore(); },
};

// Reads and dispatches the display's events until `done` or the deadline; false when the
// connection failed or the time ran out first.
template <typename Done>
bool dispatchUntil(wl_display* display, std::chrono::steady_clock::time_point deadline, Done done) {
  while (!done()) {
    // Reading may be prepared only while the queue is empty; until then the waiting events are
    // dispatched.
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    // The dispatching above may have met the condition. A prepared read must be either carried out
    // or cancelled, so each way out from here on cancels it first.
    if (done()) {
      wl_display_cancel_read(display);
      break;
    }
    // Requests sit in a client-side buffer; unsent, they would leave the poll waiting for answers
    // to questions never asked.
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // The remainder is cut to whole milliseconds, so 0.7 ms left counts as 0 and ends the wait.
    if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0) {
      wl_display_cancel_read(display);
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<WaylandPointer> waylandPointer(std::chrono::milliseconds timeout) {
  // Taken before connecting, so the time the setup uses comes off the wait for the pointer.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Probe probe;
  probe.display = wl_display_connect(nullptr);
  if (!probe.display) return std::nullopt;
  probe.registry = wl_display_get_registry(probe.display);
  wl_registry_add_listener(probe.registry, &kRegistryListener, &probe);
  if (wl_display_roundtrip(probe.display) < 0) return std::nullopt;
  // The output manager is not required, as positions then default to 0, 0. The pointer is not
  // checked either: the seat's capabilities arrive only after this roundtrip.
  if (!probe.compositor || !probe.shm || !probe.seat || !probe.layerShell ||
      probe.outputs.empty()) {
    return std::nullopt;
  }
  std::vector<std::pair<Probe*, Output*>> contexts;
  // Listeners get the address of an element, so the vector must not reallocate: without this,
  // adding the second output could move the first one's pair.
  contexts.reserve(probe.outputs.size());
  for (const auto& output : probe.outputs) {
    if (probe.outputManager) {
      output->xdgOutput =
          zxdg_output_manager_v1_get_xdg_output(probe.outputManager, output->output);
      zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
    }
    output->surface = wl_compositor_create_surface(probe.compositor);
    output->layer = zwlr_layer_shell_v1_get_layer_surface(
        probe.layerShell, output->surface, output->output, kOverlayLayer, "brimwell-pointer");
    // A size of 0, 0 lets the compositor choose, which the protocol permits only when opposite
    // edges are anchored. Anchored to all four, the surface is stretched over the area available
    // to it.
    zwlr_layer_surface_v1_set_anchor(output->layer, kAllEdges);
    zwlr_layer_surface_v1_set_size(output->layer, 0, 0);
    // Over the panels too: the pointer is on one.
    zwlr_layer_surface_v1_set_exclusive_zone(output->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(output->layer, 0);
    contexts.emplace_back(&probe, output.get());
    zwlr_layer_surface_v1_add_listener(output->layer, &kLayerListener, &contexts.back());
    // No exclusive zone is set here: the default of 0 makes the compositor keep this surface clear
    // of the panels' zones, and so its size is the free area's.
    output->freeSurface = wl_compositor_create_surface(probe.compositor);
    output->freeLayer = zwlr_layer_shell_v1_get_layer_surface(
        probe.layerShell, output->freeSurface, output->output, kOverlayLayer, "brimwell-free-area");
    zwlr_layer_surface_v1_set_anchor(output->freeLayer, kAllEdges);
    zwlr_layer_surface_v1_set_size(output->freeLayer, 0, 0);
    zwlr_layer_surface_v1_add_listener(output->freeLayer, &kLayerListener, &contexts.back());
    // A first commit without a buffer asks for the configure event. The measuring surface goes
    // first, so its request precedes the overlay's.
    wl_surface_commit(output->freeSurface);
    wl_surface_commit(output->surface);
  }
  // The result can be ignored: on a failure or a timeout `found` is simply still empty.
  dispatchUntil(probe.display, deadline, [&probe] { return probe.found.has_value(); });
  return probe.found;
}

}  // namespace brimwell
