#pragma once
// The look shared by every widget of the window and by the dialogs parented to it: its colours,
// the tones of the status line, and the style sheet.

#include <QLatin1String>
#include <QString>

namespace velmora {

inline constexpr QLatin1String COLOR_PRIMARY{"#2E86AB"};
inline constexpr QLatin1String COLOR_SUCCESS{"#27AE60"};
inline constexpr QLatin1String COLOR_WARNING{"#F39C12"};
inline constexpr QLatin1String COLOR_ERROR{"#E74C3C"};
inline constexpr QLatin1String COLOR_BG{"#F6F6F6"};
inline constexpr QLatin1String COLOR_BORDER{"#E0E0E0"};

// What the status line says: an outcome that went well, a run at work, one that needs the
// user's eye (cancelled, out of date, incomplete), a failure.
enum class Tone { Success, Working, Warning, Error };

QLatin1String colour_of(Tone tone);

QString window_style_sheet();

} // namespace velmora
