// How many tokens of a breakdown have no price; nothing when all do.
import Brimwell
import QtQuick

CopyableText {
    required property TotalsBreakdown totals

    visible: totals.coverageShown
    text: totals.coverage
    wrapMode: TextInput.Wrap
    color: Palette.secondary
}
