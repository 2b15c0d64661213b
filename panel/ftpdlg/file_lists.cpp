/*
 * Fills Qt list widgets with a local directory's entries or with remote rows, and a combo box with
 * local volumes, drawing every item as a 16 x 16 icon followed by text columns at fixed x offsets.
 * Each list item keeps its text as raw bytes under kTextRole and its columns twice: as raw bytes
 * for callers and as decoded text for drawing. IconItemDelegate reads the decoded columns, places
 * them with PlaceColumns and elides what does not fit. Local names are decoded with Qt's file-name
 * encoding and other lists with xui::fromCp1252. RegisterFileListClasses registers factories that
 * turn Qt signals into posted list-box and combo notification commands.
 */
#include "panel/ftpdlg/file_lists.h"

#include "panel/ftpdlg/ftp_dlg_ids.h"
#include "platform/sys_colors.h"
#include "platform/win_styles.h"
#include "xui/colorref.h"
#include "xui/command.h"
#include "xui/qt_text.h"
#include "xui/window_class.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace ftpdlg {

namespace {

// Item data roles, each distinct and above Qt::UserRole so they never collide with Qt's own roles;
// the two column roles hold flat lists of alternating x offset and text, raw bytes in kColumnsRole
// and decoded strings in kShownColumnsRole.
constexpr int kDirectoryRole = Qt::UserRole;
constexpr int kColumnsRole = Qt::UserRole + 1;
constexpr int kTextRole = Qt::UserRole + 2;
constexpr int kPathRole = Qt::UserRole + 3;
constexpr int kShownColumnsRole = Qt::UserRole + 4;
// Row height the list delegate reports from sizeHint for every item.
constexpr int kListItemHeight = 18;

QColor Sys(int index) { return xui::toQColor(mv::GetSysColor(index)); }

// The static pointer is returned by reference so SetFileIconProvider can replace it; nullptr means
// the built-in QFileIconProvider is used, and the provider is never owned or deleted here.
QAbstractFileIconProvider*& InjectedIcons() {
    static QAbstractFileIconProvider* provider = nullptr;
    return provider;
}

// The choice is made on every call, so a provider set later applies to every icon drawn
// afterwards.
const QAbstractFileIconProvider& Icons() {
    static QFileIconProvider provider;
    return InjectedIcons() != nullptr ? *InjectedIcons() : provider;
}

// Background, focus rectangle and text colour of an item in the system colours.
void PaintItemBack(QPainter* p, const QStyleOptionViewItem& option) {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    p->fillRect(option.rect, Sys(selected ? mv::COLOR_HIGHLIGHT : mv::COLOR_WINDOW));
    // The dotted focus rectangle is shrunk by one pixel at the right and bottom so both edges fall
    // inside the item's rectangle.
    if ((option.state & QStyle::State_HasFocus) != 0) {
        QPen pen(Sys(mv::COLOR_WINDOWTEXT), 1, Qt::DotLine);
        p->setPen(pen);
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    // The pen is left set for the text that DrawColumn draws next; paint's save and restore keep
    // it from reaching the next item.
    p->setPen(Sys(selected ? mv::COLOR_HIGHLIGHTTEXT : mv::COLOR_WINDOWTEXT));
}

// Draws one text into its box at the painter's font, cut with an ellipsis where it does not
// fit; nothing is drawn past the box.
void DrawColumn(QPainter* p, const QRect& box, const QString& text) {
    // A span squeezed to no width draws nothing, not even an ellipsis.
    if (box.width() <= 0)
        return;
    const QString shown =
        QFontMetrics(p->font(), p->device()).elidedText(text, Qt::ElideRight, box.width());
    p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The 16 x 16 icon of a file name or volume path from the platform's icons; null when none.
QImage PlatformIcon(const QString& path) {
    const QIcon icon = Icons().icon(QFileInfo(path));
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

// Draws an item as an icon at the left and its text columns. Items of the volume combo take
// their icon from their path and show their text; list items keep their columns.
class IconItemDelegate final : public QStyledItemDelegate {
public:
    // height is the fixed row height sizeHint reports; volumes selects the combo mode, which reads
    // kPathRole and the display text instead of the packed columns.
    IconItemDelegate(QObject* parent, int height, bool volumes)
        : QStyledItemDelegate(parent), height_(height), volumes_(volumes) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Pen and font changes stay inside this save and restore, so the next item starts from the
        // view's own painter state.
        p->save();
        PaintItemBack(p, option);
        const QRect r = option.rect;
        QImage icon;
        QVariantList columns;
        if (volumes_) {
            icon = PlatformIcon(index.data(kPathRole).toString());
            // A volume becomes one column at kNameX, so both modes run through the same layout
            // loop below.
            columns << kNameX << index.data(Qt::DisplayRole).toString();
        } else {
            // A file's icon follows the extension of its name column (a remote item's text is
            // its whole row).
            columns = index.data(kShownColumnsRole).toList();
            // columns[1] is the text of the first pair, the name column; directories and items
            // without any column skip the platform lookup.
            if (!index.data(kDirectoryRole).toBool() && columns.size() > 1)
                icon = PlatformIcon(columns[1].toString());
        }
        // Fallback when the platform has no icon: combo entries and directories get the folder
        // bitmap, files the page bitmap.
        if (icon.isNull())
            icon = volumes_ || index.data(kDirectoryRole).toBool() ? DirectoryBitmap() : FileBitmap();
        // The icon is centred vertically; in an 18-pixel row it starts (18 - 16) / 2 = 1 pixel
        // below the top.
        p->drawImage(r.left() + kIconX, r.top() + (r.height() - 16) / 2, icon);
        // Every text is drawn at the list's font. Size, date and time keep their whole width
        // and move left where they would run into the next column or past the item's end (the
        // visible width of the list); the name gives up the room and is cut.
        const QFontMetrics metrics(p->font(), p->device());
        std::vector<int> lefts;
        std::vector<int> widths;
        QStringList texts;
        // Pairs are read as x then text; a trailing entry without a partner is ignored.
        for (int i = 0; i + 1 < columns.size(); i += 2) {
            texts << columns[i + 1].toString();
            lefts.push_back(columns[i].toInt());
            widths.push_back(metrics.horizontalAdvance(texts.back()));
        }
        // Each returned span is drawn with the text at the same index, offset from the item's left
        // edge.
        const std::vector<ColumnSpan> spans = PlaceColumns(lefts, widths, r.width());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            DrawColumn(p, QRect(r.left() + spans[i].left, r.top(), spans[i].width, r.height()),
                       texts[static_cast<int>(i)]);
        }
        p->restore();
    }

    // Only the height matters; with uniform item sizes the list uses this one hint for every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, height_);
    }

private:
    int height_;
    bool volumes_;
};

// One local directory entry, with its name in local file-name bytes; size and modified stay 0 for
// directories and when stat fails.
struct DirectoryEntry {
    std::string name;
    bool directory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// Byte-by-byte comparison after std::tolower, so a multi-byte character compares by its bytes; the
// cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
bool CaseBlindLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) <
                   std::tolower(static_cast<unsigned char>(y));
        });
}

} // namespace

// The provider stays owned by the caller; passing nullptr returns to the built-in provider.
void SetFileIconProvider(QAbstractFileIconProvider* provider) { InjectedIcons() = provider; }

QString LocalText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string LocalBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

QImage DirectoryBitmap() {
    static const QImage image = [] {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QColor(128, 96, 0));
        p.setBrush(QColor(255, 214, 90));
        p.drawRect(1, 2, 6, 2);   // tab
        p.drawRect(1, 4, 14, 10); // body
        return img;
    }();
    return image;
}

QImage FileBitmap() {
    static const QImage image = [] {
        QImage img(15, 14, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(Qt::white);
        p.drawRect(2, 0, 10, 13);
        p.drawLine(4, 4, 10, 4);
        p.drawLine(4, 7, 10, 7);
        p.drawLine(4, 10, 8, 10);
        return img;
    }();
    return image;
}

// localNames chooses how item texts are decoded for display: Qt's file-name encoding when true,
// xui::fromCp1252 otherwise.
FileListBase::FileListBase(QWidget* parent, bool localNames)
    : QListWidget(parent), localNames_(localNames) {
    setItemDelegate(new IconItemDelegate(this, kListItemHeight, false));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The raw text is stored unchanged so ItemText returns exactly the bytes given; only the label and
// the drawn columns are decoded.
void FileListBase::AddItem(const std::string& text, bool directory,
                           std::vector<ItemColumn> columns) {
    auto* item = new QListWidgetItem(Shown(text));
    item->setData(kTextRole, QByteArray::fromStdString(text));
    item->setData(kDirectoryRole, directory);
    QVariantList packed;
    QVariantList shown;
    for (const ItemColumn& c : columns) {
        packed << c.x << QByteArray::fromStdString(c.text);
        shown << c.x << Shown(c.text);
    }
    item->setData(kColumnsRole, packed);
    item->setData(kShownColumnsRole, shown);
    addItem(item);
}

QString FileListBase::Shown(const std::string& bytes) const {
    return localNames_ ? LocalText(bytes) : xui::fromCp1252(bytes);
}

// A row out of range gives an empty string rather than failing.
std::string FileListBase::ItemText(int row) const {
    const QListWidgetItem* i = item(row);
    return i ? i->data(kTextRole).toByteArray().toStdString() : std::string();
}

bool FileListBase::IsDirectory(int row) const {
    const QListWidgetItem* i = item(row);
    return i && i->data(kDirectoryRole).toBool();
}

// Rebuilds the columns from the raw packed list, so the texts come back as the bytes AddItem
// received; a missing row gives an empty vector.
std::vector<ItemColumn> FileListBase::Columns(int row) const {
    std::vector<ItemColumn> out;
    const QListWidgetItem* i = item(row);
    if (!i)
        return out;
    const QVariantList columns = i->data(kColumnsRole).toList();
    for (int c = 0; c + 1 < columns.size(); c += 2)
        out.push_back({columns[c].toInt(), columns[c + 1].toByteArray().toStdString()});
    return out;
}

// Linear scan comparing raw bytes exactly, case included.
bool FileListBase::Contains(const std::string& text) const {
    for (int r = 0; r < count(); ++r) {
        if (ItemText(r) == text)
            return true;
    }
    return false;
}

// Returns false and leaves the current items in place when the directory is missing or unreadable.
// Hidden and system entries are listed; Qt drops . and .., and ".." is added back below except at
// "/".
bool CLocalFileList::Fill(const std::string& directory) {
    const QDir dir(LocalText(directory));
    if (!dir.exists() || !dir.isReadable())
        return false;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<DirectoryEntry> dirs;
    std::vector<DirectoryEntry> files;
    for (const QFileInfo& info : infos) {
        DirectoryEntry e;
        e.name = LocalBytes(info.fileName());
        e.directory = info.isDir();
        if (!e.directory) {
            // stat supplies size and modification time; when it fails both stay 0.
            struct stat st{};
            if (::stat(LocalBytes(info.absoluteFilePath()).c_str(), &st) == 0) {
                e.size = static_cast<std::uint64_t>(st.st_size);
                e.modified = st.st_mtime;
            }
        }
        (e.directory ? dirs : files).push_back(std::move(e));
    }
    // ".." sorts among the directories by name, so it lands first only when no other directory
    // name sorts before '.'.
    if (directory != "/")
        dirs.push_back({"..", true, 0, 0});
    auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return CaseBlindLess(a.name, b.name);
    };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    clear();
    for (const DirectoryEntry& d : dirs) {
        // Directories are shown in brackets, and the bracketed form is also the item text, so
        // ItemText returns "[name]" for them.
        const std::string text = "[" + d.name + "]";
        AddItem(text, true, {{kNameX, text}});
    }
    // The current time is read once so every row is formatted against the same moment.
    const std::time_t now = std::time(nullptr);
    for (const DirectoryEntry& f : files) {
        const LocalColumns c = MakeLocalColumns(f.size, f.modified, now);
        AddItem(f.name, false,
                {{kNameX, f.name},
                 {kLocalSizeX, c.size},
                 {kLocalMonthX, c.month},
                 {kLocalDayX, c.day},
                 {kLocalTimeX, c.timeOrYear}});
    }
    return true;
}

// Rows for which InFirstPass is true come first, then the rest, each group in input order; rows_
// is rebuilt in the same order so Row(i) matches list row i.
void CRemoteFileList::Fill(const std::vector<RemoteRow>& rows) {
    clear();
    rows_.clear();
    for (int pass = 0; pass < 2; ++pass) {
        for (const RemoteRow& row : rows) {
            if (InFirstPass(row) != (pass == 0))
                continue;
            rows_.push_back(row);
            if (row.directory)
                AddItem(row.Text(), true, {{kNameX, DisplayName(row)}});
            else
                AddItem(row.Text(), false,
                        {{kNameX, row.name}, {kRemoteSizeX, std::to_string(row.size)}});
        }
    }
}

// Checks the index against both rows_ and the list; nullptr when either lacks it.
const RemoteRow* CRemoteFileList::Row(int item) const {
    return item >= 0 && item < static_cast<int>(rows_.size()) && item < count()
               ? &rows_[static_cast<std::size_t>(item)]
               : nullptr;
}

CIconComboBox::CIconComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new IconItemDelegate(this, kItemHeight, true));
}

// Signals are blocked so refilling emits no currentIndexChanged and so posts no CBN_SELCHANGE. "/"
// and the home directory come first, then each valid and ready mount root; AddVolume drops a path
// already present, so "/" is listed once.
void CIconComboBox::FillVolumes() {
    const QSignalBlocker block(this);
    clear();
    AddVolume("/");
    AddVolume(LocalBytes(QDir::homePath()));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            AddVolume(LocalBytes(volume.rootPath()));
    }
}

// The path is kept under kPathRole as decoded text and PathAt encodes it back; the duplicate test
// compares those bytes.
void CIconComboBox::AddVolume(const std::string& path) {
    for (int i = 0; i < count(); ++i) {
        if (PathAt(i) == path)
            return;
    }
    const QSignalBlocker block(this);
    const QString text = LocalText(path);
    addItem(text);
    setItemData(count() - 1, text, kPathRole);
}

std::string CIconComboBox::PathAt(int index) const {
    return LocalBytes(itemData(index, kPathRole).toString());
}

// Picks the entry with the longest path that contains directory on a path boundary. For
// "/home/user/x" with entries "/" and "/home/user": "/" matches through its trailing '/', length
// 1; "/home/user" matches since the next byte is '/', length 10, and wins. "/home/username" would
// not contain it. On equal lengths the later entry wins; with no match best stays -1 and the
// selection is cleared.
void CIconComboBox::SelectFor(const std::string& directory) {
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        std::string path = PathAt(i);
        const bool inside =
            directory == path ||
            (directory.rfind(path, 0) == 0 &&
             (path.back() == '/' || (directory.size() > path.size() && directory[path.size()] == '/')));
        if (inside && path.size() >= bestLength) {
            best = i;
            bestLength = path.size();
        }
    }
    // Selecting from code posts no CBN_SELCHANGE.
    const QSignalBlocker block(this);
    setCurrentIndex(best);
}

// Registers window-class factories for the two lists and the combo; the lists post LBN_SELCHANGE
// on a current-row change and LBN_DBLCLK on a double click, and the combo posts CBN_SELCHANGE on
// an index change.
void RegisterFileListClasses() {
    auto list = [](auto* widget) {
        QObject::connect(widget, &QListWidget::currentRowChanged, widget,
                         [widget] { xui::postCommand(widget, mv::LBN_SELCHANGE); });
        QObject::connect(widget, &QListWidget::itemDoubleClicked, widget,
                         [widget] { xui::postCommand(widget, mv::LBN_DBLCLK); });
        return static_cast<QWidget*>(widget);
    };
    xui::registerWindowClass(kLocalListClass, [list](QWidget* parent, const xui::WindowCreateInfo&) {
        return list(new CLocalFileList(parent));
    });
    xui::registerWindowClass(kRemoteListClass, [list](QWidget* parent, const xui::WindowCreateInfo&) {
        return list(new CRemoteFileList(parent));
    });
    xui::registerWindowClass(kIconComboClass, [](QWidget* parent, const xui::WindowCreateInfo&) {
        auto* combo = new CIconComboBox(parent);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [combo] { xui::postCommand(combo, mv::CBN_SELCHANGE); });
        return static_cast<QWidget*>(combo);
    });
}

} // namespace ftpdlg
