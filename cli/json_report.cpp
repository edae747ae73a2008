/*
 * Writes the JSON report as three lists in a fixed order: documents, load errors and results.
 * write_json_report drives one JsonWriter over the device, and the helpers append their piece to
 * that same writer, so the order of calls is the order of the text. content_json picks the shape
 * of a result's content by the type the variant holds, and its "kind" key tells a reader which
 * shape follows.
 */
#include "json_report.h"

#include <QCryptographicHash>

#include "json_writer.h"

namespace velmora::cli {
namespace {

using io::JsonWriter;

// Commas go before each item but the first, so an empty list comes out as [].
void string_array(JsonWriter& w, const QStringList& items) {
    w.raw("[");
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            w.raw(", ");
        }
        w.string(items.at(i));
    }
    w.raw("]");
}

void table_json(JsonWriter& w, const TableRecord& table) {
    w.raw("{\"kind\": \"table\", \"data\": [");
    for (int i = 0; i < table.data.size(); ++i) {
        if (i > 0) {
            w.raw(", ");
        }
        string_array(w, table.data.at(i));
    }
    w.raw("]}");
}

void image_json(JsonWriter& w, const ImageRecord& image) {
    // Read again from the document for the digest, and dropped.
    const QByteArray sha256 =
        QCryptographicHash::hash(image.data.read(), QCryptographicHash::Sha256).toHex();
    // The digest can go out raw because hex digits need no escaping; the id and the content type
    // come from the record and are escaped by string().
    w.raw("{\"kind\": \"image\", \"id\": ")
        .string(image.id)
        .raw(", \"content_type\": ")
        .string(image.content_type)
        .raw(", \"bytes\": ")
        .number(image.data.size())
        .raw(", \"sha256\": \"")
        .raw(sha256.constData())
        .raw("\"}");
}

// The content, then its display text for the kinds that have one.
void content_json(JsonWriter& w, const ExtractContent& content) {
    // Each branch writes a complete object and returns whether a display text follows. A new type
    // in the variant needs its own branch and that choice.
    const bool displayed =
        std::visit(Overloaded{[&](std::monostate) {
                                  w.raw("{\"kind\": \"none\"}");
                                  return true;
                              },
                              [&](const QString& text) {
                                  w.raw("{\"kind\": \"text\", \"text\": ").string(text).raw("}");
                                  return true;
                              },
                              [&](const QStringList& row) {
                                  w.raw("{\"kind\": \"row\", \"cells\": ");
                                  string_array(w, row);
                                  w.raw("}");
                                  return true;
                              },
                              [&](const TableRecord& table) {
                                  table_json(w, table);
                                  return false;
                              },
                              [&](const ImageRecord& image) {
                                  image_json(w, image);
                                  return false;
                              }},
                   content);
    // The content object is closed by now, so "display" becomes its sibling inside the result:
    // "content": {...}, "display": "...". For a table or an image the key is absent, not null.
    if (displayed) {
        w.raw(", \"display\": ").string(display_text(content));
    }
}

} // namespace

bool write_json_report(QIODevice& out, const QStringList& document_paths,
                       const QList<LoadError>& errors, const QList<ExtractResult>& results) {
    JsonWriter w(out);
    w.raw("{\n  \"documents\": [");
    for (int i = 0; i < document_paths.size(); ++i) {
        w.item(i, 2);
        w.raw("{\"path\": ")
            .string(document_paths.at(i))
            .raw(", \"file\": ")
            .string(file_name_of(document_paths.at(i)))
            .raw("}");
    }
    w.end_list(document_paths.isEmpty(), 2);

    w.raw(",\n  \"errors\": [");
    for (int i = 0; i < errors.size(); ++i) {
        w.item(i, 2);
        w.string(errors.at(i).error.text);
    }
    w.end_list(errors.isEmpty(), 2);

    w.raw(",\n  \"results\": [");
    for (int i = 0; i < results.size(); ++i) {
        const ExtractResult& r = results.at(i);
        w.item(i, 2);
        w.raw("{\"path\": ")
            .string(r.path)
            .raw(", \"file\": ")
            .string(r.file)
            .raw(", \"rule_name\": ")
            .string(r.rule_name)
            .raw(", \"rule_type\": ")
            .string(r.rule_label())
            .raw(", \"content\": ");
        // May add the "display" key after the content, so the result's own brace is closed only
        // after this call.
        content_json(w, r.content);
        w.raw("}");
    }
    w.end_list(results.isEmpty(), 2);
    w.raw("\n}\n");
    // The loops above do not look for failed writes; a refusal shows up only in this return value,
    // and by then part of the report may already be on the device.
    return w.finish();
}

} // namespace velmora::cli
