// The settings sheet: appearance, menu bar, refreshing, opening at login, the limit
// notifications and the local index.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

FocusScope {
    id: root

    // OK, Escape, Return or a started rebuild: the sheet is done, and whoever shows it hides
    // it. Every choice was already written to the store; there is nothing to cancel.
    signal dismissed()

    // Exposed for the picture tool and tests.
    property alias presenter: prefs
    // The trailing controls of the pickers share one width, so that their edges line up.
    readonly property real pickerWidth: 216

    // As tall as its content; in a window shorter than that the form scrolls.
    property real maximumHeight: implicitHeight

    width: 490
    height: Math.min(implicitHeight, maximumHeight)
    implicitWidth: 490
    implicitHeight: 686
    Accessible.role: Accessible.Dialog
    Accessible.name: prefs.title

    // Escape closes the sheet (unless an open pop-up menu takes it first); Return and Enter
    // press its default button, OK, wherever the focus is: a shortcut, because a focused
    // pop-up button keeps those keys to itself.
    Keys.onEscapePressed: root.dismissed()
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: root.dismissed()
    }
    Component.onCompleted: forceActiveFocus()

    PreferencesPresenter {
        id: prefs
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    SheetBackground {
        anchors.fill: parent
    }

    Text {
        id: title
        x: 24
        y: 22
        text: prefs.title
        font.pixelSize: Metrics.titleSize
        font.weight: Font.Bold
        color: Palette.heading
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        id: form
        objectName: "form"
        anchors.top: title.bottom
        anchors.topMargin: 16
        anchors.bottom: footer.top
        anchors.bottomMargin: 10
        x: 24
        width: root.width - 48
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: sections
            width: form.width
            spacing: 16

            SettingsGroup {
                title: prefs.generalHeader
                SettingsRow {
                    separated: false
                    label: prefs.appearanceLabel
                    SegmentedControl {
                        objectName: "appearance"
                        implicitWidth: root.pickerWidth
                        options: prefs.appearanceOptions
                        currentIndex: prefs.appearanceIndex
                        Accessible.name: prefs.appearanceLabel
                        onActivated: index => prefs.appearanceIndex = index
                    }
                }
                SettingsRow {
                    label: prefs.barLabel
                    PopUpButton {
                        objectName: "bar"
                        implicitWidth: root.pickerWidth
                        model: prefs.barOptions
                        currentIndex: prefs.barIndex
                        Accessible.name: prefs.barLabel
                        onActivated: index => prefs.barIndex = index
                    }
                }
                SettingsRow {
                    label: prefs.usedLabel
                    PopUpButton {
                        objectName: "used"
                        implicitWidth: root.pickerWidth
                        model: prefs.usedOptions
                        currentIndex: prefs.usedIndex
                        Accessible.name: prefs.usedLabel
                        onActivated: index => prefs.usedIndex = index
                    }
                }
                SettingsRow {
                    label: prefs.autoLabel
                    ToggleSwitch {
                        objectName: "auto"
                        checked: Store.auto
                        Accessible.name: prefs.autoLabel
                        onToggled: Store.auto = checked
                    }
                }
                SettingsRow {
                    label: prefs.loginLabel
                    note: prefs.loginMessage
                    noteVisible: prefs.hasLoginMessage
                    noteColor: Palette.orange
                    ToggleSwitch {
                        objectName: "openAtLogin"
                        checked: prefs.openAtLogin
                        Accessible.name: prefs.loginLabel
                        Accessible.description: prefs.loginMessage
                        onToggled: prefs.requestOpenAtLogin(checked)
                    }
                }
            }

            SettingsGroup {
                title: prefs.notificationsHeader
                SettingsRow {
                    separated: false
                    label: prefs.notifyAtLabel
                    PopUpButton {
                        objectName: "notifyAt"
                        implicitWidth: root.pickerWidth
                        model: prefs.notifyAtOptions
                        currentIndex: prefs.notifyAtIndex
                        Accessible.name: prefs.notifyAtLabel
                        onActivated: index => prefs.notifyAtIndex = index
                    }
                }
                SettingsRow {
                    label: prefs.notifyResetsLabel
                    ToggleSwitch {
                        objectName: "notifyResets"
                        checked: Store.notifyResets
                        Accessible.name: prefs.notifyResetsLabel
                        onToggled: Store.notifyResets = checked
                    }
                }
            }

            SettingsGroup {
                title: prefs.localDataHeader
                SettingsRow {
                    separated: false
                    verticalPadding: 11
                    label: prefs.historyNote
                    labelLineHeight: 1.15
                }
                SettingsRow {
                    verticalPadding: 11
                    label: prefs.indexNote
                    labelLineHeight: 1.15
                    labelColor: Palette.secondary
                }
                SettingsRow {
                    label: prefs.counts
                    labelVisible: prefs.hasCounts
                    labelColor: Palette.secondary
                    TextButton {
                        objectName: "rebuild"
                        text: prefs.rebuildLabel
                        enabled: prefs.rebuildEnabled
                        onClicked: {
                            prefs.rebuildIndex()
                            root.dismissed()
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 22
        spacing: 8

        Text {
            text: prefs.version
            font.pixelSize: Metrics.smallSize
            color: Palette.secondary
        }
        Item {
            Layout.fillWidth: true
        }
        TextButton {
            objectName: "ok"
            prominent: true
            text: prefs.okLabel
            implicitWidth: Math.max(72, contentItem.implicitWidth + 22)
            onClicked: root.dismissed()
        }
    }
}
