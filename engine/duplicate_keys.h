#pragma once
// Qt's JSON reader keeps the last of two equal keys in an object and says nothing; a rules file
// that names a field twice is ambiguous, so the raw text is scanned for such keys.

#include <optional>

#include <QByteArray>
#include <QString>

namespace velmora {

struct DuplicateKey {
    QString key;
    // The position (from 0) in the top-level "rules" array of the rule whose object, or an
    // object within it, holds the key twice; -1 for any other object.
    int rule = -1;
};

// The first key that some object of `json` holds twice, as Qt reads keys (escapes decoded).
// `json` is a text that QJsonDocument accepted; any other text gives no answer worth having,
// but is scanned safely.
std::optional<DuplicateKey> find_duplicate_key(const QByteArray& json);

} // namespace velmora
