// A provider's mark in its colour, framed to a square of `size`.
import Brimwell
import QtQuick

ProviderSymbol {
    property real size: 17

    implicitWidth: size
    implicitHeight: size
    color: Palette.provider(provider)
}
