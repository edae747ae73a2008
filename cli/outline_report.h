#pragma once
// `--outline FILE`: one document's structure, numbered as the rules count it, as JSON or as a
// text for a terminal.

class QIODevice;
class QString;

namespace velmora {
struct DocumentOutline;
}

namespace velmora::cli {

// The outline as JSON, written to `out` as it is built; false when `out` refused a write.
bool write_outline_json(QIODevice& out, const DocumentOutline& outline);

// The outline as lines for a terminal: long texts shortened, line breaks shown as "⏎".
QString outline_text(const DocumentOutline& outline);

// Loads `path` and prints its outline on standard output; gives the exit status (1 with the
// document set's error text on stderr when the file cannot be read).
int print_outline(const QString& path, bool as_text);

} // namespace velmora::cli
