// The limits section: two cards of the same width whatever their texts, each with its text
// right after its ring, at the narrowest and a wide window.
import Brimwell
import QtQuick
import QtTest

Item {
    width: 1400
    height: 200

    Quotas {
        id: quotas
    }

    TestCase {
        name: "Quotas"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function test_cards_share_the_row_and_keep_their_text_by_the_ring_data() {
            // The content widths of the narrowest window and of one 1,280 points wide.
            return [{ tag: "narrowest", width: 622 }, { tag: "1280", width: 1216 }]
        }

        function test_cards_share_the_row_and_keep_their_text_by_the_ring(data) {
            quotas.width = data.width
            waitForRendering(quotas)
            const claude = findChild(quotas, "card" + Provider.Claude)
            const codex = findChild(quotas, "card" + Provider.Codex)
            // "Claude Code" is wider than "Codex": widths from the texts would differ.
            fuzzyCompare(claude.width, codex.width, 1, "halves of the row")
            for (const card of [claude, codex]) {
                const text = findChild(card, "cardText")
                const ring = text.parent.children[0]
                const at = text.mapToItem(card, 0, 0).x
                fuzzyCompare(at, ring.mapToItem(card, 0, 0).x + ring.width + 17, 1,
                             "the text right after the ring")
            }
        }
    }
}
