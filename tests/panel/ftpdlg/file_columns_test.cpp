/*
 * Checks the pure helpers behind the FTP dialog's lists. It covers the size, month, day and
 * time-or-year text for a local entry, and how remote and local paths and parents are built. It
 * also checks how PlaceColumns shifts fixed-width columns left in a narrow row while the name
 * column keeps whatever width is left.
 */
#include "panel/ftpdlg/file_columns.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ftpdlg;

TEST(FileColumns, LocalFormatsRemoteRowsAndPaths) {
    // The expected month, day and time depend on the time zone, so TZ is pinned to UTC and tzset
    // makes the conversion use it.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t now = 1780000000;            // 2026-05-28
    // Two hours five minutes before now, still on the same UTC day, so the last column shows hours
    // and minutes instead of a year.
    const std::time_t today = now - 3600 * 2 - 60 * 5;
    LocalColumns c = MakeLocalColumns(1500, today, now);
    EXPECT_EQ(c.size, "1500");
    EXPECT_EQ(c.month, "May");
    EXPECT_EQ(c.day, "28");
    EXPECT_EQ(c.timeOrYear, "18:21");
    // A size above 32 bits must print in full, and a date 400 days back shows its year instead of
    // a time.
    c = MakeLocalColumns(5000000000ULL, now - 400L * 24 * 3600, now);
    EXPECT_EQ(c.size, "5000000000");
    EXPECT_EQ(c.month, "Apr");
    EXPECT_EQ(c.day, "23");
    EXPECT_EQ(c.timeOrYear, "2025");

    RemoteRow file;
    file.name = "f.txt";
    file.directoryField = "/a/b/";
    file.size = 42;
    EXPECT_EQ(RemotePath(file), "/a/b/f.txt");
    EXPECT_TRUE(InFirstPass(file));
    RemoteRow rootFile = file;
    rootFile.directoryField = "/";
    // A file directly in the root is expected outside the first pass, unlike the same file in
    // /a/b/.
    EXPECT_FALSE(InFirstPass(rootFile));
    EXPECT_EQ(RemotePath(rootFile), "/f.txt");

    RemoteRow dir;
    dir.directory = true;
    // A directory row whose name is a path, whether the root or deeper, is shown as "..".
    for (const char* path : {"/a/b/", "/"}) {
        dir.name = path;
        EXPECT_EQ(DisplayName(dir), "..");
    }
    dir.name = "sub dir";
    EXPECT_EQ(DisplayName(dir), "sub dir");
    EXPECT_TRUE(InFirstPass(dir));

    EXPECT_EQ(RemoteParent("/"), "/");
    EXPECT_EQ(RemoteParent("/a/"), "/");
    EXPECT_EQ(LocalParent("/"), "/");
    EXPECT_EQ(LocalParent("/a/b"), "/a");
    EXPECT_EQ(LocalChild("/", "x"), "/x");
    EXPECT_EQ(LocalChild("/a", "x"), "/a/x");
}

TEST(FileColumns, FiguresKeepTheirWidthAndTheNameGivesWay) {
    // A row 330 pixels wide: the time moves in from the end, the month before the day, the
    // size before the month; the name keeps what is left.
    const auto spans = PlaceColumns({kNameX, kLocalSizeX, kLocalMonthX, kLocalDayX, kLocalTimeX},
                                    {150, 60, 20, 12, 28}, 330);
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[4].left, 330 - kColumnGap - 28);
    EXPECT_EQ(spans[3].left, kLocalDayX);
    EXPECT_EQ(spans[2].left, kLocalDayX - kColumnGap - 20);
    EXPECT_EQ(spans[1].left, spans[2].left - kColumnGap - 60);
    EXPECT_EQ(spans[0].left, kNameX);
    EXPECT_EQ(spans[0].width, spans[1].left - kColumnGap - kNameX);
    EXPECT_EQ(spans[1].width, 60);
    EXPECT_EQ(spans[4].width, 28);
    // Where everything fits the columns stay where they are.
    const auto wide = PlaceColumns({kNameX, kLocalSizeX}, {40, 24}, 400);
    EXPECT_EQ(wide[1].left, kLocalSizeX);
    EXPECT_EQ(wide[0].width, kLocalSizeX - kColumnGap - kNameX);
}
