#pragma once
// One shape for every failure a caller may meet. An Error says what kind of failure it was, for
// the caller to branch on, and what happened in words for a person to read (Chinese, shown as
// it is; it names the file concerned). A call that can fail gives a Result<T>, a T or an Error,
// or a Status, success or an Error. No caller reads a message's text to decide anything.

#include <optional>
#include <utility>
#include <variant>

#include <QString>

namespace velmora {

enum class ErrorKind {
    NotFound,     // nothing at the path
    NoPermission, // the system refuses it to this user
    InUse,        // another program holds the file
    NoSpace,      // the disk or a quota is full
    WrongKind,    // a folder where a file is wanted, a device, a file that is no Word document
    TooLarge,     // beyond a limit the program or the system sets
    Damaged,      // the content is not what it claims to be
    Invalid,      // a rules file or template that does not say what it must
    NeedsOffice,  // an old .doc, and no LibreOffice to convert it
    Cancelled,    // stopped by a cancel
    OutOfMemory,
    Failed, // anything else
};

struct Error {
    ErrorKind kind = ErrorKind::Failed;
    QString text;
};

// The kind of failure an errno value names (ENOENT: NotFound, ENOSPC: NoSpace, ...); Failed
// for a number that names none of the kinds.
ErrorKind kind_of_errno(int error_number);

// A value or the Error that stood in its way.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error)
        : state_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const noexcept { return state_.index() == 0; }
    // The value; only on success.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    // Moves the value out; only on success.
    T take() { return std::move(std::get<0>(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    // The failure; only when there is no value.
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// Success, or the Error that stood in its way.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : error_(std::move(error)) {}

    explicit operator bool() const noexcept { return !error_.has_value(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

} // namespace velmora
