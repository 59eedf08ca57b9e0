// The window's content: the limits, the activity chart and the models of the selected period,
// in one scroll area that tightens its spacing when the window is short; the settings sheet,
// the save panel of the CSV export, and the alert that reports a failed export.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

Rectangle {
    id: root

    implicitWidth: 686
    implicitHeight: 522
    gradient: Gradient {
        GradientStop { position: 0; color: Palette.surface }
        GradientStop { position: 1; color: Palette.lowerSurface }
    }

    DashboardPresenter {
        id: dashboard
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    // The first read after launch.
    Column {
        anchors.centerIn: parent
        visible: !dashboard.hasSnapshot
        spacing: 14
        ProgressLine {
            width: 200
            value: dashboard.progress
            Accessible.name: "Reading usage on this computer…"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Reading usage on this computer…"
            font.pixelSize: Metrics.bodySize
            color: Palette.secondary
        }
    }

    // The sections, made anew when the first snapshot arrives, so that the chart and the
    // model list start from their initial state.
    Loader {
        anchors.fill: parent
        active: dashboard.hasSnapshot
        sourceComponent: sections
    }

    Component {
        id: sections

        ScrollView {
            id: scroll

            contentWidth: availableWidth
            clip: true
            Component.onCompleted: dashboard.visibleHeight = Qt.binding(() => scroll.height)

            ColumnLayout {
                id: content

                width: scroll.availableWidth
                spacing: 0

                // A click on no control takes the focus from a selected text, as elsewhere.
                TapHandler {
                    onTapped: root.forceActiveFocus()
                }

                Item {
                    Layout.preferredHeight: dashboard.topPadding
                }
                ColumnLayout {
                    visible: dashboard.rebuilding
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    Text {
                        text: "Rebuilding local index…"
                        font.pixelSize: Metrics.smallSize
                        color: Palette.text
                    }
                    ProgressLine {
                        Layout.fillWidth: true
                        value: dashboard.progress
                        Accessible.name: "Rebuilding local index…"
                    }
                }
                Quotas {
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.bottomMargin: dashboard.quotasPadding
                }
                SectionRule {
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                }
                RowLayout {
                    visible: dashboard.incomplete
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: dashboard.warning
                    Symbol {
                        name: "exclamationmark.triangle"
                        color: Palette.muted
                        implicitWidth: 13
                        implicitHeight: 13
                    }
                    Text {
                        Layout.fillWidth: true
                        text: dashboard.warning
                        wrapMode: Text.Wrap
                        font.pixelSize: Metrics.smallSize
                        color: Palette.muted
                    }
                }
                Activity {
                    objectName: "activity"
                    plotHeight: dashboard.plotHeight
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: dashboard.activityPadding
                    Layout.bottomMargin: dashboard.activityPadding
                }
                SectionRule {
                    visible: dashboard.hasModels
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                }
                ModelList {
                    id: models

                    objectName: "models"
                    visible: dashboard.hasModels
                    compact: dashboard.compact
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: dashboard.modelsPadding
                    onReveal: model => {
                        const row = models.mapToItem(content, models.rowRect(model))
                        const flick = scroll.contentItem
                        const target = dashboard.scrollToReveal(
                                         flick.contentY, flick.height, row.y, row.y + row.height)
                        if (Motion.reduced) {
                            flick.contentY = target
                        } else {
                            scrolling.to = target
                            scrolling.restart()
                        }
                    }
                }
                Item {
                    Layout.fillHeight: true
                    Layout.minimumHeight: dashboard.bottomPadding
                }

                NumberAnimation {
                    id: scrolling
                    target: scroll.contentItem
                    property: "contentY"
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    // The settings sheet, over the window while the store asks for it; made anew at every
    // opening, so it reads the login item's state afresh. It closes itself (OK, Escape,
    // Rebuild Index), so the popup does not close on its own.
    Popup {
        anchors.centerIn: T.Overlay.overlay
        modal: true
        visible: Store.showPreferences
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: null
        T.Overlay.modal: Rectangle {
            color: "#40000000"
        }
        contentItem: Loader {
            active: Store.showPreferences
            sourceComponent: Preferences {
                objectName: "sheet"
                maximumHeight: root.height - 24
                onDismissed: Store.showPreferences = false
            }
        }
    }

    Connections {
        target: Store
        function onExportLocationRequested(proposedName, title) {
            saveDialog.ask(proposedName, title)
        }
    }

    SavePanel {
        id: saveDialog
        objectName: "saveDialog"
        // The window the dashboard is in, whenever it comes to be in one.
        parentWindow: root.Window.window
        onChosen: file => Store.saveExport(file)
        onCancelled: Store.cancelExport()
    }

    ExportAlert {
        objectName: "exportAlert"
        anchors.centerIn: parent
        visible: dashboard.failed
        message: dashboard.failure
        heading: dashboard.failureTitle
        onDismissed: dashboard.dismissFailure()
    }
}
