#pragma once
// Table rows print as what names them (in test listings and failure messages) instead of
// as bytes. A test file brings these in with `using table_rows::operator<<;` in the namespace
// of its rows.

#include <ostream>

namespace table_rows {

template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out) {
    return out << row.name;
}
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.code, out) {
    return out << row.code;
}
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.codec, out) {
    return out << '"' << row.codec << '"';
}
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.extension, out) {
    return out << '"' << row.extension << '"';
}
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.profile, out) {
    return out << row.profile;
}

} // namespace table_rows
