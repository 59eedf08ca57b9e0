// A line of a token table: the kind of token, its count, and its share of the table.
import Brimwell
import QtQuick
import QtQuick.Layouts

RowLayout {
    id: row

    required property string title
    required property string value
    required property string share
    property real fontSize: Metrics.smallSize
    property int weight: Font.Normal

    spacing: 10

    CopyableText {
        Layout.fillWidth: true
        Layout.minimumWidth: 40
        text: row.title
        font.pixelSize: row.fontSize
        font.weight: row.weight
    }
    CopyableText {
        text: row.value
        font.pixelSize: row.fontSize
        font.weight: row.weight
    }
    CopyableText {
        Layout.preferredWidth: 39
        horizontalAlignment: TextEdit.AlignRight
        text: row.share
        font.pixelSize: row.fontSize
        font.weight: row.weight
        color: Palette.muted
    }
}
