/*
 * Text helpers with no Qt for the two file lists. They format a local file's size and date
 * columns, fit column texts into an item's width, and derive names and paths from the remote rows
 * and local directories.
 */
#include "panel/ftpdlg/file_columns.h"

#include <algorithm>
#include <cstdio>

namespace ftpdlg {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

LocalColumns MakeLocalColumns(std::uint64_t size, std::time_t modified, std::time_t now) {
    LocalColumns c;
    char text[32];
    // The size goes through a double with no decimals and no grouping; for example, 1536 gives
    // "1536".
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(size));
    c.size = text;
    std::tm when{};
    std::tm today{};
    localtime_r(&modified, &when);
    localtime_r(&now, &today);
    // A month outside 0..11 falls back to "Jan" rather than reading past the table.
    c.month = kMonths[when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0];
    std::snprintf(text, sizeof text, "%d", when.tm_mday);
    c.day = text;
    // Within the same calendar year the time is shown, otherwise the four-digit year.
    if (when.tm_year == today.tm_year)
        std::snprintf(text, sizeof text, "%02d:%02d", when.tm_hour, when.tm_min);
    else
        std::snprintf(text, sizeof text, "%04d", when.tm_year + 1900);
    c.timeOrYear = text;
    return c;
}

std::vector<ColumnSpan> PlaceColumns(const std::vector<int>& lefts, const std::vector<int>& widths,
                                     int end) {
    const std::size_t n = std::min(lefts.size(), widths.size());
    std::vector<ColumnSpan> spans(n);
    int next = end; // where the text to the right begins, or the item's end
    // Walks from the last text back to the second. With end 400, lefts {20, 200} and widths {150,
    // 250}, text 1 starts at min(200, 400-3-250) = 147, and the name gets 147-3-20 = 124.
    for (std::size_t i = n; i-- > 1;) {
        const int width = std::max(0, widths[i]);
        spans[i] = {std::min(lefts[i], next - kColumnGap - width), width};
        next = spans[i].left;
    }
    if (n > 0)
        spans[0] = {lefts[0], std::max(0, next - kColumnGap - lefts[0])};
    return spans;
}

std::string DisplayName(const RemoteRow& row) {
    if (!row.directory)
        return row.name;
    // For example, "/pub/" and "/" give "..", while "/pub/docs" gives "docs".
    if (row.name.empty() || row.name == "/" || row.name.back() == '/')
        return "..";
    const std::size_t slash = row.name.rfind('/');
    return slash == std::string::npos ? row.name : row.name.substr(slash + 1);
}

bool InFirstPass(const RemoteRow& row) {
    if (row.directory)
        return !DisplayName(row).empty();
    // A file row passes only when its directory field has a character other than '/'; "" and "//"
    // fail.
    return row.directoryField.find_first_not_of('/') != std::string::npos;
}

std::string RemotePath(const RemoteRow& row) {
    // An empty directory field counts as the root. For example, "/pub" with "a.txt" gives
    // "/pub/a.txt".
    std::string path = row.directoryField.empty() ? "/" : row.directoryField;
    if (path.back() != '/')
        path.push_back('/');
    return path + row.name;
}

std::string RemoteParent(const std::string& directory) {
    std::string d = directory;
    // Trailing slashes are trimmed first, keeping a lone "/". For example, "/pub/docs/" gives
    // "/pub/".
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    const std::size_t slash = d.rfind('/');
    if (slash == std::string::npos)
        return "/";
    return d.substr(0, slash + 1);
}

std::string LocalParent(const std::string& directory) {
    const std::size_t slash = directory.rfind('/');
    // A slash at position 0 means a top-level folder. For example, "/home" gives "/", and
    // "/home/me" gives "/home".
    if (slash == std::string::npos || slash == 0)
        return "/";
    return directory.substr(0, slash);
}

std::string LocalChild(const std::string& directory, const std::string& name) {
    // An empty directory yields the name alone.
    return directory.empty() || directory.back() == '/' ? directory + name
                                                        : directory + "/" + name;
}

} // namespace ftpdlg
