// The activity section's total in large type; a click switches between tokens and cost.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: control

    required property ActivityPresenter presenter

    // Shrinks to 78 % rather than crowd the period switcher.
    readonly property real fit: Math.max(0.78, Math.min(1, width / Math.max(label.implicitWidth, 1)))

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: presenter.headline.accessibleLabel
    Accessible.description: presenter.headline.accessibleHint
    Accessible.onPressAction: control.clicked()
    ToolTip.visible: hovered
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: presenter.headline.toolTip

    onClicked: presenter.toggleCost()

    contentItem: Item {
        Row {
            id: label
            spacing: 6
            scale: control.fit
            transformOrigin: Item.Left
            anchors.verticalCenter: parent.verticalCenter

            RollingText {
                id: value
                text: control.presenter.headline.value
                font.pixelSize: Metrics.totalSize
                font.weight: Font.DemiBold
                font.letterSpacing: -1
                color: Palette.heading
                Accessible.ignored: true
            }
            Text {
                id: unit
                anchors.baseline: value.baseline
                text: control.presenter.headline.unit
                font.pixelSize: Metrics.titleSize
                font.weight: Font.Medium
                color: Palette.muted
                Accessible.ignored: true
            }
            Symbol {
                // Sits on the baseline of the texts beside it, like a glyph.
                y: unit.y + unit.baselineOffset - height + 1
                width: 13
                height: 13
                name: "arrow.up.arrow.down"
                color: Palette.muted
            }
        }
    }
}
