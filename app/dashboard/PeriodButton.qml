// The period's dates under the activity headline; a click opens the period's token breakdown.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: control

    required property ActivityPresenter presenter

    objectName: "breakdownButton"
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    enabled: presenter.controls.breakdownEnabled
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: presenter.controls.periodRange
    Accessible.description: "Show token breakdown for this period"
    Accessible.onPressAction: control.clicked()
    ToolTip.visible: hovered && !breakdown.visible
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: "Show token breakdown for this period"

    onClicked: presenter.composition = true

    contentItem: Row {
        id: label
        spacing: 5
        Text {
            text: control.presenter.controls.periodRange
            font.pixelSize: Metrics.bodySize
            color: Palette.muted
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: "info.circle"
            color: Palette.muted
        }
    }

    states: State {
        when: !control.enabled
        PropertyChanges { control.opacity: 0.4 }
    }

    WindowPopover {
        id: breakdown
        objectName: "breakdownPopover"
        visible: control.presenter.composition
        onClosed: control.presenter.composition = false
        // Made when it opens: its many texts would otherwise follow every change of period.
        contentItem: Loader {
            active: breakdown.visible
            sourceComponent: Breakdown {
                totals: control.presenter.breakdown
            }
        }
    }
}
