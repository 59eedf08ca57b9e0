// A table of token counts by kind with their shares, the reasoning inside the output, and the
// total. A drag within a cell selects text of that cell; a drag that leaves the cell selects
// whole rows (across a row, one row; down the table, the rows passed), which Ctrl+C copies as
// text, a line per row.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Layouts

Item {
    id: root

    required property TokenTableModel table
    property real fontSize: Metrics.smallSize

    // The rows dragged across, in either order: indices of the table's rows, the total row
    // last (rows.count); -1 while no rows are selected.
    property int selectionStart: -1
    property int selectionEnd: -1

    function selects(index) {
        return selectionStart >= 0 && index >= Math.min(selectionStart, selectionEnd)
                && index <= Math.max(selectionStart, selectionEnd)
    }

    function clearSelection() {
        selectionStart = -1
        selectionEnd = -1
    }

    // The line of row `index`: one of the table's rows, or the total row.
    function rowItem(index) {
        return index < rows.count ? rows.itemAt(index) : totalRow
    }

    // The index of the row nearest to `y` (in this item's coordinates).
    function rowAt(y) {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && y < item.y + item.height + column.spacing / 2)
                return i
        }
        return rows.count
    }

    // The cell of the row under `point` (in this item's coordinates), or null.
    function cellAt(point) {
        const row = rowItem(rowAt(point.y))
        return row.cellAt(point.x - row.x)
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    onActiveFocusChanged: if (!activeFocus) clearSelection()
    Keys.onPressed: event => {
        if (selectionStart >= 0 && event.matches(StandardKey.Copy)) {
            table.copyRows(selectionStart, selectionEnd)
            event.accepted = true
        }
    }
    Keys.onEscapePressed: {
        clearSelection()
        focus = false
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        spacing: 6

        Repeater {
            id: rows
            model: root.table
            delegate: TokenRow {
                required property int index
                Layout.fillWidth: true
                fontSize: root.fontSize
                selected: root.selects(index)
            }
        }

        // Under "Output", with its count in the count column above.
        RowLayout {
            visible: root.table.reasoningShown
            spacing: 8
            Layout.fillWidth: true
            Layout.rightMargin: 49
            Row {
                spacing: 4
                Layout.fillWidth: true
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    name: "arrow.turn.down.right"
                    color: Palette.muted
                }
                CopyableText {
                    text: "Includes reasoning"
                    font.pixelSize: Metrics.footnoteSize
                    color: Palette.muted
                }
            }
            CopyableText {
                text: root.table.reasoning
                font.pixelSize: Metrics.footnoteSize
                color: Palette.muted
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Palette.rule
            Accessible.ignored: true
        }

        TokenRow {
            id: totalRow
            Layout.fillWidth: true
            title: root.table.totalTitle
            value: root.table.total
            share: root.table.totalShare
            fontSize: root.fontSize
            weight: Font.DemiBold
            selected: root.selects(rows.count)
        }
    }

    // Follows a press in the table even while the text pressed handles it.
    Item {
        anchors.fill: parent
        z: 1

        PointHandler {
            id: pointer

            property int pressedRow: -1
            property Item pressedCell: null

            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active) {
                    root.clearSelection()
                    pressedRow = root.rowAt(point.pressPosition.y)
                    pressedCell = root.cellAt(point.pressPosition)
                } else {
                    if (pressedCell)
                        pressedCell.selectByMouse = true
                    pressedCell = null
                    if (root.selectionStart >= 0)
                        root.forceActiveFocus()
                }
            }
            onPointChanged: {
                if (!active)
                    return
                // Over the cell pressed, or the gap beside it, the cell selects its own text.
                const cell = root.cellAt(point.position)
                if (root.selectionStart < 0 && root.rowAt(point.position.y) === pressedRow
                        && (cell === pressedCell || cell === null))
                    return
                // Over another cell: whole rows from here on, and none of the cell's text.
                if (pressedCell && pressedCell.selectByMouse) {
                    pressedCell.selectByMouse = false
                    pressedCell.deselect()
                }
                root.selectionStart = pressedRow
                root.selectionEnd = root.rowAt(point.position.y)
            }
        }
    }
}
