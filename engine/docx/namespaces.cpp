// Namespaces are matched by URI, not by prefix. Nearly every document binds the usual prefixes
// once, so the names are rewritten only when a binding differs from the canonical one.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "detail.h"
#include "ooxml_names.h"

namespace velmora::docx::detail {
namespace {

struct Binding {
    std::string_view prefix; // empty for the default namespace
    std::string_view canonical;
    bool known;
};

// A binding is harmless when the walkers' fixed names already match what it means: a known
// namespace under its canonical prefix, or an ignored namespace under a prefix the walkers never
// look for.
bool harmless(std::string_view prefix, std::string_view uri) {
    const std::string_view canonical = canonical_prefix(uri);
    if (prefix.empty()) {
        return uri.empty(); // a default namespace changes what unprefixed names mean
    }
    return canonical.empty() ? !is_canonical_prefix(prefix) : canonical == prefix;
}

bool attribute_binding(std::string_view name, std::string_view* prefix) {
    if (name == "xmlns") {
        *prefix = {};
        return true;
    }
    if (name.size() > 6 && name.compare(0, 6, "xmlns:") == 0) {
        *prefix = name.substr(6);
        return true;
    }
    return false;
}

// Every xmlns declaration in the raw text must be harmless for the fast path. A declaration
// that cannot be read textually sends the part to the slow path, which is always correct.
bool all_declarations_harmless(std::string_view raw) {
    std::size_t pos = 0;
    while ((pos = raw.find("xmlns", pos)) != std::string_view::npos) {
        std::size_t i = pos + 5;
        pos = i;
        std::string_view prefix;
        if (i < raw.size() && raw[i] == ':') {
            const std::size_t start = i + 1;
            i = start;
            while (i < raw.size() && raw[i] != '=' && raw[i] != ' ' && raw[i] != '>' &&
                   raw[i] != '\t' && raw[i] != '\r' && raw[i] != '\n') {
                ++i;
            }
            prefix = raw.substr(start, i - start);
        }
        while (i < raw.size() &&
               (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r' || raw[i] == '\n')) {
            ++i;
        }
        if (i >= raw.size() || raw[i] != '=') {
            return false;
        }
        ++i;
        while (i < raw.size() &&
               (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r' || raw[i] == '\n')) {
            ++i;
        }
        if (i >= raw.size() || (raw[i] != '"' && raw[i] != '\'')) {
            return false;
        }
        const char quote = raw[i];
        const std::size_t end = raw.find(quote, i + 1);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view uri = raw.substr(i + 1, end - i - 1);
        if (uri.find('&') != std::string_view::npos || !harmless(prefix, uri)) {
            return false;
        }
    }
    return true;
}

class Renamer {
public:
    explicit Renamer(pugi::xml_document& doc)
        : doc_(doc) {}

    void run() {
        // Element bindings are pushed on entry and popped when the walk leaves the element;
        // scope_ends_ remembers, per open element, how many bindings were in force before it.
        pugi::xml_node root = doc_;
        pugi::xml_node node = root.first_child();
        std::vector<pugi::xml_node> open;
        while (node) {
            bool entered = false;
            if (node.type() == pugi::node_element) {
                scope_ends_.push_back(scope_.size());
                open.push_back(node);
                push_bindings(node);
                rename(node);
                entered = true;
            }
            if (entered && node.first_child()) {
                node = node.first_child();
                continue;
            }
            // Leave this node and every ancestor that has no further sibling.
            while (true) {
                if (!open.empty() && open.back() == node) {
                    scope_.resize(scope_ends_.back());
                    scope_ends_.pop_back();
                    open.pop_back();
                }
                if (node.next_sibling()) {
                    node = node.next_sibling();
                    break;
                }
                node = node.parent();
                if (!node || node == root) {
                    return;
                }
            }
        }
    }

private:
    void push_bindings(pugi::xml_node node) {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view prefix;
            if (attribute_binding(a.name(), &prefix)) {
                const std::string_view uri = a.value();
                const std::string_view canonical = canonical_prefix(uri);
                scope_.push_back({prefix, canonical, !canonical.empty()});
            }
        }
    }

    // The canonical prefix for a prefix in scope, the foreign marker for an unknown or unbound
    // one. `xml` is bound by definition.
    std::string_view lookup(std::string_view prefix) const {
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
            if (it->prefix == prefix) {
                return it->known ? it->canonical : kForeignPrefix;
            }
        }
        if (prefix == "xml") {
            return "xml";
        }
        return prefix.empty() ? std::string_view{} : kForeignPrefix;
    }

    void rename(pugi::xml_node node) {
        const std::string_view name = node.name();
        const std::size_t colon = name.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
        const std::string_view local =
            colon == std::string_view::npos ? name : name.substr(colon + 1);
        set_name(node, lookup(prefix), prefix, local, /*element=*/true);
        for (pugi::xml_attribute a : node.attributes()) {
            const std::string_view an = a.name();
            std::string_view ignored;
            if (attribute_binding(an, &ignored)) {
                continue;
            }
            const std::size_t c = an.find(':');
            if (c == std::string_view::npos) {
                continue; // unprefixed attributes have no namespace
            }
            const std::string_view ap = an.substr(0, c);
            set_name(a, lookup(ap), ap, an.substr(c + 1), false);
        }
    }

    template <class Named>
    void set_name(Named named, std::string_view canonical, std::string_view prefix,
                  std::string_view local, bool element) {
        // Unprefixed element names take the default namespace; it is found under the empty
        // prefix in scope, and with none bound they stay as they are.
        if (element && prefix.empty()) {
            canonical = lookup({});
            if (canonical.empty()) {
                return;
            }
        }
        if (canonical == prefix) {
            return;
        }
        buffer_.assign(canonical.data(), canonical.size());
        if (!buffer_.empty()) {
            buffer_ += ':';
        }
        buffer_.append(local.data(), local.size());
        named.set_name(buffer_.c_str());
    }

    pugi::xml_document& doc_;
    std::vector<Binding> scope_;
    std::vector<std::size_t> scope_ends_;
    std::string buffer_;
};

} // namespace

bool names_need_rewriting(std::string_view raw) {
    // The textual check reads ASCII; a part in UTF-16 always takes the slow path.
    const bool utf16 = raw.size() >= 2 &&
                       (raw[0] == '\0' || raw[1] == '\0' || raw[0] == '\xFF' || raw[0] == '\xFE');
    return utf16 || !all_declarations_harmless(raw);
}

void rewrite_names(pugi::xml_document& doc) {
    Renamer(doc).run();
}

} // namespace velmora::docx::detail
