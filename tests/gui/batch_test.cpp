// The convert command of the main window, driven end to end on the off-screen
// platform: tree, listing, row range, save folder, the start checks in their
// order, the batch on worker threads with its progress, and Cancel.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <thread>

#include "convert/convert.h"
#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "io/folder_lock.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"
#include "ui/batch_commands.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/main_window.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::Click;
using tenzu::testing::ClickHeader;
using tenzu::testing::ClickRow;
using tenzu::testing::FakeDesktop;
using tenzu::testing::FileList;
using tenzu::testing::Part;
using tenzu::testing::ReadText;
using tenzu::testing::ScratchDir;

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples/");
const QString kFinished = QStringLiteral("変換作業を完了しました。");
const QString kCancelled = QStringLiteral("変換作業をキャンセルしました。");
const QString kAsk = QStringLiteral("変換を開始します。よろしいですか？");
const QString kWaiting = QStringLiteral("保存先フォルダに別の変換が書き込み中です。終了を待っています。");
const QString kGoOn = QStringLiteral("このまま変換を続けますか？");

// The counts that follow the final text when not every file converted.
QString Counts(int converted, int failed, int skipped) {
  return QStringLiteral("（変換 %1 件、失敗 %2 件、スキップ %3 件）").arg(converted).arg(failed).arg(skipped);
}

QString Q(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string B(const QString& text) { return QFile::encodeName(text).toStdString(); }

void CopySample(const QString& sample, const QString& target) {
  QFile::remove(target);
  QVERIFY2(QFile::copy(kSamples + sample, target), qPrintable(target));
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// A click on a tree node, as the user makes it.
void ClickNode(MainWindow& form, const QString& text) {
  QVERIFY2(tenzu::testing::ClickNode(form, text), qPrintable(text));
}

// Row `top` clicked, row `bottom` Shift-clicked.
void SelectRows(MainWindow& form, int top, int bottom) {
  ClickRow(form, top);
  ClickRow(form, bottom, Qt::ShiftModifier);
}

// The list sorted by name, ascending, by a click on the header of the name
// column of a window that has not sorted yet; the arrow shows it.
void SortByName(MainWindow& form) {
  QHeaderView* header = Part<QTableView>(form, "fileTable")->horizontalHeader();
  QCOMPARE(header->sortIndicatorSection(), -1);
  ClickHeader(form, header->sectionViewportPosition(ColName) + header->sectionSize(ColName) / 2, 2);
  QCOMPARE(header->sortIndicatorSection(), int(ColName));
  QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// The settings dialog, shown and confirmed with a fixed scale of `scale` or,
// with a reference file, that file picked (no fixed scale typed).
void SetSettings(MainWindow& form, FakeDesktop& desktop, int mode, const QString& scale,
                 const QString& reference = QString()) {
  auto* dialog = Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
  dialog->show();
  if (!reference.isEmpty()) {
    desktop.fileAnswer = reference;
    Click(*dialog, "chooseReferenceButton");
    QCOMPARE(Part<QLineEdit>(*dialog, "referenceFileEdit")->text(), reference);
  }
  QTest::mouseClick(Part<QRadioButton>(*dialog, QStringLiteral("scaleMode%1").arg(mode).toLatin1().constData()),
                    Qt::LeftButton);
  if (!scale.isEmpty()) Part<QLineEdit>(*dialog, "fixedScaleEdit")->setText(scale);
  Click(*dialog, "okButton");
  QVERIFY(!dialog->isVisible());
  QCOMPARE(form.Settings().ScaleMode, mode);
}

QStringList FilesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  return names;
}

}  // namespace

class BatchTest : public QObject {
  Q_OBJECT

  ScratchDir dir_;
  QString search_, list_, save_, refOut_, mixed_, mixedSave_;

  // A shown window with the search folder's tree, the list folder clicked and
  // its rows sorted by name.
  void OpenList(MainWindow& form, FakeDesktop& desktop, const QString& node = QStringLiteral("src")) {
    form.show();
    desktop.folderAnswer = search_;
    Choose(form, "chooseSearchFolderAction");
    QVERIFY(form.FolderReady());
    ClickNode(form, node);
    QVERIFY(form.ListShown());
    SortByName(form);
  }

 private slots:
  void initTestCase() {
    search_ = Q(dir_.Folder()) + "search";
    list_ = search_ + "/src";
    save_ = search_ + "/out";
    refOut_ = Q(dir_.Folder()) + "expected";
    for (const QString& d : {list_, save_, refOut_, search_ + "/many"}) QVERIFY(QDir().mkpath(d));
    // Sorted by name: A.jws B.JWS c.Jws d.jww fake.jws notes.txt z.jws
    CopySample(QStringLiteral("jws/CLOCKSP.jws"), list_ + "/A.jws");
    CopySample(QStringLiteral("jws/31一本引.jws"), list_ + "/B.JWS");
    CopySample(QStringLiteral("jws/女性-001.jws"), list_ + "/c.Jws");
    CopySample(QStringLiteral("jww/Test2.jww"), list_ + "/d.jww");
    WriteBytes(list_ + "/fake.jws", "not a figure file");
    WriteBytes(list_ + "/notes.txt", "notes");
    CopySample(QStringLiteral("jws/男性-03.jws"), list_ + "/z.jws");
    // Every way a file of a batch can end, listed in this order by name.
    mixed_ = search_ + "/mixed";
    mixedSave_ = Q(dir_.Folder()) + "mixedout";
    for (const QString& d : {mixed_, mixedSave_}) QVERIFY(QDir().mkpath(d));
    CopySample(QStringLiteral("jws/CLOCKSP.jws"), mixed_ + "/A.jws");
    CopySample(QStringLiteral("jws/31一本引.jws"), mixed_ + "/B.jws");
    CopySample(QStringLiteral("jws/女性-001.jws"), mixed_ + "/c.jws");
    CopySample(QStringLiteral("jws/男性-03.jws"), mixed_ + "/d.JWS");
    CopySample(QStringLiteral("jws/男性-03.jws"), mixed_ + "/d.jws");
    CopySample(QStringLiteral("jws/CLOCKSP.jws"), mixed_ + "/e.jws");
    WriteBytes(mixed_ + "/fake.jws", "not a figure file");
    for (int i = 0; i < 40; ++i)
      CopySample(QStringLiteral("jws/自動車側面-2.jws"),
                 search_ + QStringLiteral("/many/car%1.jws").arg(i, 2, 10, QLatin1Char('0')));
  }

  void init() {
    for (const QString& name : FilesIn(save_)) QVERIFY(QFile::remove(save_ + "/" + name));
  }

  void ConvertsTheSelectedRangeIntoTheSaveFolder() {
    // An older drawing of one target name waits in the save folder.
    WriteBytes(save_ + "/A.jww", "older drawing");
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenList(form, desktop);
    QCOMPARE(FileList(form)->CellText(0, ColName), QStringLiteral("A.jws"));
    QCOMPARE(FileList(form)->CellText(6, ColName), QStringLiteral("z.jws"));
    // A through notes.txt: JWS rows, a JWW row, a text row and a JWS-named
    // file that is no figure file; z.jws stays outside the range.
    SelectRows(form, 0, 5);
    QCOMPARE(Part<QTableView>(form, "fileTable")->selectionModel()->selectedRows().size(), 6);

    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    QCOMPARE(Part<QLineEdit>(form, "saveFolderEdit")->text(), QDir::toNativeSeparators(save_ + "/"));
    QCOMPARE(desktop.lastTitle, QStringLiteral("保存先フォルダの指定"));
    // The picker opens in the current save folder.
    desktop.folderAnswer.clear();
    Click(form, "chooseSaveFolderButton");
    QCOMPARE(desktop.lastStart, save_ + "/");
    QCOMPARE(Part<QLineEdit>(form, "saveFolderEdit")->text(), QDir::toNativeSeparators(save_ + "/"));

    SetSettings(form, desktop, kScaleModeFixed, QStringLiteral("50"));
    QCOMPARE(form.Settings().ScaleValue, 50.0);
    std::vector<int> progress;
    connect(&form, &MainWindow::BatchProgress, this, [&](int done, int total) {
      QCOMPARE(total, 3);
      progress.push_back(done);
    });
    desktop.answer = true;
    Click(form, "convertButton");

    QCOMPARE(desktop.refusals, 0);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QCOMPARE(desktop.boxes[0].text,
             QStringLiteral("3 件のファイルを変換して、保存先フォルダ「") + QDir::toNativeSeparators(save_ + "/") +
                 QStringLiteral("」に保存します。\n") +
                 QStringLiteral("保存先にある同じ名前のファイル 1 件は、拡張子を「.BAK」に変えて残します。\n"
                                "JWS形式ではないファイル 1 件は変換しません。\n") +
                 kAsk);
    QVERIFY(desktop.boxes[0].asked == Question::StartBatch);
    // fake.jws is skipped: the final text counts it and the report names it.
    QCOMPARE(form.StatusText(), kFinished + Counts(3, 0, 1));
    QCOMPARE(desktop.reports.size(), size_t(1));
    QCOMPARE(desktop.reports[0].details, QStringLiteral("【スキップ】") +
                                             QDir::toNativeSeparators(list_ + "/fake.jws") +
                                             QStringLiteral("　理由：JWS形式のファイルではありません"));
    QCOMPARE(progress, (std::vector<int>{1, 2, 3}));
    QCOMPARE(FilesIn(save_), (QStringList{"A.BAK", "A.jww", "B.jww", "c.jww"}));
    QCOMPARE(Q(ReadText(B(save_ + "/A.BAK"))), QStringLiteral("older drawing"));
    // Byte for byte what one conversion with the same settings writes.
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c")}) {
      const QString source = FilesIn(list_).filter(QRegularExpression("^" + name + "\\.")).first();
      JwsDocument jws;
      JwwDocument jww;
      const QString expected = refOut_ + "/" + name + ".jww";
      QVERIFY(ConvertJwsToJww(B(list_ + "/" + source), B(expected), form.Settings(), jws, jww).Result ==
              ConvertResult::Converted);
      const std::string written = ReadText(B(save_ + "/" + name + ".jww"));
      QVERIFY(!written.empty());
      QVERIFY2(written == ReadText(B(expected)), qPrintable(name));
    }
    // The window is given back.
    QVERIFY(!form.Converting());
    QVERIFY(Part<QSplitter>(form, "splitter")->isEnabled() && Part<QMenuBar>(form, "mainMenu")->isEnabled());
    QVERIFY(Part<QProgressBar>(form, "batchProgressBar")->isHidden() &&
            Part<QPushButton>(form, "cancelButton")->isHidden());
    for (const QString& name : FilesIn(save_)) QFile::remove(save_ + "/" + name);
  }

  void ConvertsExactlyTheFilesPickedWithCtrlAndShift() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenList(form, desktop);
    // Sorted by name: A.jws B.JWS c.Jws d.jww fake.jws notes.txt z.jws.
    // A, then Shift to B, then Ctrl adds z: c.Jws between them stays out.
    ClickRow(form, 0);
    ClickRow(form, 1, Qt::ShiftModifier);
    ClickRow(form, 6, Qt::ControlModifier);
    // Sorted the other way, the picked files move and stay picked.
    QHeaderView* header = Part<QTableView>(form, "fileTable")->horizontalHeader();
    ClickHeader(form, header->sectionViewportPosition(ColName) + header->sectionSize(ColName) / 2, 2);
    QCOMPARE(FileList(form)->CellText(0, ColName), QStringLiteral("z.jws"));
    QCOMPARE(Part<QTableView>(form, "fileTable")->selectionModel()->selectedRows().size(), 3);
    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    desktop.answer = true;
    Click(form, "convertButton");
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].text.startsWith(QStringLiteral("3 件のファイルを変換して")));
    QCOMPARE(form.StatusText(), kFinished);
    QCOMPARE(FilesIn(save_), (QStringList{"A.jww", "B.jww", "z.jww"}));
  }

  void ChecksRefuseInTheirOrder() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    struct Expect {
      Severity severity;
      QString text;
    };
    const auto refused = [&](const Expect& e, const QString& status) {
      QCOMPARE(desktop.refusals, 1);
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QVERIFY(desktop.boxes[0].told == e.severity);
      QCOMPARE(desktop.boxes[0].text, e.text);
      QCOMPARE(form.StatusText(), status);
      QVERIFY(FilesIn(save_).isEmpty());
    };
    const QString marker = QStringLiteral("marker");

    // No folder (and no save folder either): only the first check speaks.
    form.SetStatusText(marker);
    Click(form, "convertButton");
    refused({Severity::Information, QStringLiteral("検索フォルダを指定して下さい。")},
            QStringLiteral("検索フォルダを指定して下さい。"));

    // A tree but no list: the status bar keeps its text.
    desktop.folderAnswer = search_;
    Choose(form, "chooseSearchFolderAction");
    desktop.Reset();
    form.SetStatusText(marker);
    Click(form, "convertButton");
    refused({Severity::Information, QStringLiteral("ファイル一覧が表示されていません。")}, marker);

    // A list but no save folder.
    ClickNode(form, QStringLiteral("src"));
    SortByName(form);
    Click(form, "selectAllButton");  // all rows
    desktop.Reset();
    form.SetStatusText(marker);
    Click(form, "convertButton");
    refused({Severity::Warning, QStringLiteral("保存先フォルダを指定して下さい。")}, marker);

    // The save folder is the listed folder.
    desktop.folderAnswer = list_;
    Click(form, "chooseSaveFolderButton");
    desktop.Reset();
    Click(form, "convertButton");
    refused({Severity::Warning, QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。")}, marker);

    // A save folder that differs only in letter case is another folder where
    // names keep their case, and passes that check; the answer No ends the
    // command with its status text and converts nothing. Where names ignore
    // case (Windows), it is the same folder and refused as such.
    QVERIFY(QDir().mkpath(search_ + "/SRC"));
    desktop.folderAnswer = search_ + "/SRC";
    Click(form, "chooseSaveFolderButton");
    desktop.Reset();
#ifdef _WIN32
    Click(form, "convertButton");
    refused({Severity::Warning, QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。")}, marker);
    desktop.Reset();
#else
    desktop.answer = false;
    Click(form, "convertButton");
    QCOMPARE(desktop.refusals, 0);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].text.startsWith(QStringLiteral("4 件のファイルを変換して、保存先フォルダ「") +
                                             QDir::toNativeSeparators(search_ + "/SRC/") + "」"));
    QVERIFY(desktop.boxes[0].text.endsWith("\n" + kAsk));
    QCOMPARE(form.StatusText(), kCancelled);
    QVERIFY(desktop.reports.empty());
    QVERIFY(FilesIn(search_ + "/SRC").isEmpty());
    QDir(search_ + "/SRC").removeRecursively();
#endif

    // A range without a JWS file: nothing to convert is said so, with the
    // ".jws" that is no figure counted; nothing is asked, run or reported.
    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    const QString status = form.StatusText();
    for (const int last : {3, 5}) {  // d.jww; d.jww, fake.jws, notes.txt
      SelectRows(form, 3, last);
      desktop.Reset();
      desktop.answer = true;
      Click(form, "convertButton");
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QVERIFY(desktop.boxes[0].told == Severity::Information);
      QVERIFY2(desktop.boxes[0].text.startsWith(
                   QStringLiteral("選択したファイルの中に、変換するJWS形式のファイルがありません。")),
               qPrintable(desktop.boxes[0].text));
      QCOMPARE(desktop.boxes[0].text.contains(QStringLiteral("JWS形式ではないファイルが 1 件")), last == 5);
      QVERIFY(!desktop.boxes[0].text.contains(QStringLiteral("0 件")));
      QVERIFY(desktop.reports.empty());
      QCOMPARE(form.StatusText(), status);
      QVERIFY(FilesIn(save_).isEmpty());
    }
  }

  void CancelStopsAfterTheFilesBeingConverted() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenList(form, desktop, QStringLiteral("many"));
    QCOMPARE(FileList(form)->FileRowCount(), 40);
    Click(form, "selectAllButton");
    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    desktop.answer = true;

    // After the first finished file, the user presses Cancel; the worker
    // waits until the window has handled the press, so the count is exact.
    struct Seen {
      bool blocked = false, barShown = false, cancelShown = false;
      int barMax = 0;
      QString status;
    } seen;
    std::atomic<int> reports{0};
    form.OnBatchFileDone = [&](size_t done) {
      ++reports;
      if (done != 1) return;
      QMetaObject::invokeMethod(
          &form,
          [&] {
            seen.blocked =
                !Part<QSplitter>(form, "splitter")->isEnabled() && !Part<QMenuBar>(form, "mainMenu")->isEnabled();
            seen.barShown = Part<QProgressBar>(form, "batchProgressBar")->isVisible();
            seen.cancelShown = Part<QPushButton>(form, "cancelButton")->isVisible() &&
                               Part<QPushButton>(form, "cancelButton")->isEnabled();
            seen.barMax = Part<QProgressBar>(form, "batchProgressBar")->maximum();
            seen.status = form.StatusText();
            Click(form, "cancelButton");
          },
          Qt::BlockingQueuedConnection);
    };
    Click(form, "convertButton");

    QVERIFY(seen.blocked);
    QVERIFY(seen.barShown && seen.cancelShown);
    QCOMPARE(seen.barMax, 40);
    QVERIFY2(
        seen.status.startsWith(QStringLiteral("ファイル「")) && seen.status.endsWith(QStringLiteral("」変換中です。")),
        qPrintable(seen.status));
    // The first file, and at most one more per other worker that had already
    // started one.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const QStringList written = FilesIn(save_);
    QCOMPARE(form.StatusText(), kCancelled + QStringLiteral("（変換 %1 件、失敗 0 件、スキップ 0 件、未処理 %2 件）")
                                                 .arg(written.size())
                                                 .arg(40 - written.size()));
    QVERIFY(desktop.reports.empty());
    QCOMPARE(written.size(), reports.load());
    QVERIFY(written.size() >= 1 && written.size() <= jobs);
    QVERIFY(written.size() < 40);
    for (const QString& name : written) QVERIFY(name.startsWith("car") && name.endsWith(".jww"));
    QVERIFY(Part<QSplitter>(form, "splitter")->isEnabled() && Part<QMenuBar>(form, "mainMenu")->isEnabled() &&
            Part<QProgressBar>(form, "batchProgressBar")->isHidden());
    for (const QString& name : written) QFile::remove(save_ + "/" + name);
  }

  void ClosingDuringABatchStopsItThenCloses() {
    FakeDesktop desktop;
    desktop.iniFile = dir_.File("close.ini");
    MainWindow form(desktop);
    OpenList(form, desktop, QStringLiteral("many"));
    Click(form, "selectAllButton");
    desktop.folderAnswer = save_;
    Click(form, "chooseSaveFolderButton");
    desktop.answer = true;
    bool stayedOpen = false;
    form.OnBatchFileDone = [&](size_t done) {
      if (done != 1) return;
      QMetaObject::invokeMethod(
          &form, [&] { stayedOpen = !form.close() && form.isVisible(); }, Qt::BlockingQueuedConnection);
    };
    Click(form, "convertButton");
    QVERIFY(stayedOpen);  // the close waited for the batch
    QVERIFY(form.StatusText().startsWith(kCancelled + QStringLiteral("（変換 ")));
    QVERIFY(FilesIn(save_).size() < 40);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(ReadText(desktop.iniFile).find("SCAV=1") != std::string::npos);  // closed with its settings saved
  }

  // Two files convert (one keeps the earlier drawing as ".BAK"); one cannot
  // keep its earlier drawing because a folder has the ".BAK" name; one was
  // removed after the listing; two would be saved under one name and are
  // refused; one is no JWS file. The question before the batch gives the
  // counts, the status bar the result, and the report every file with its
  // reason.
  void EveryFileNotConvertedIsReportedWithItsReason() {
#ifdef _WIN32
    QSKIP("needs two files whose names differ only in letter case, which a Windows folder cannot hold");
#endif
    const QString list = mixed_ + "/";
    const QString save = mixedSave_ + "/";
    WriteBytes(save + "A.jww", "older A");
    WriteBytes(save + "B.jww", "older B");
    QVERIFY(QDir().mkpath(save + "B.BAK"));
    FakeDesktop desktop;
    MainWindow form(desktop);
    OpenList(form, desktop, QStringLiteral("mixed"));
    QStringList rows;
    for (int r = 0; r < FileList(form)->FileRowCount(); ++r) rows << FileList(form)->CellText(r, ColName);
    // The two names of one target sort alike; their rows keep the listing's order.
    const QString d1 = rows.value(3), d2 = rows.value(4);
    QCOMPARE(QStringList({d1, d2}).join(' ').toLower(), QStringLiteral("d.jws d.jws"));
    QVERIFY(d1 != d2);
    QCOMPARE(rows, (QStringList{"A.jws", "B.jws", "c.jws", d1, d2, "e.jws", "fake.jws"}));
    QVERIFY(QFile::remove(list + "c.jws"));  // gone after the listing
    Click(form, "selectAllButton");
    desktop.folderAnswer = mixedSave_;
    Click(form, "chooseSaveFolderButton");
    desktop.answer = true;
    Click(form, "convertButton");

    QCOMPARE(desktop.refusals, 0);
    QCOMPARE(desktop.boxes.size(), size_t(1));
    QVERIFY(desktop.boxes[0].asked == Question::StartBatch);
    QCOMPARE(desktop.boxes[0].text,
             QStringLiteral("4 件のファイルを変換して、保存先フォルダ「") + QDir::toNativeSeparators(save) +
                 QStringLiteral("」に保存します。\n") +
                 QStringLiteral("保存先にある同じ名前のファイル 2 件は、拡張子を「.BAK」に変えて残します。\n"
                                "保存先で同じ名前になるため、次の 2 件は変換しません。\n"
                                "　") +
                 d1 + "、" + d2 +
                 QStringLiteral(" → d.jww\n"
                                "JWS形式ではないファイル 1 件は変換しません。\n") +
                 kAsk);

    const QString status = kFinished + Counts(2, 2, 3);
    QCOMPARE(form.StatusText(), status);
    QCOMPARE(desktop.reports.size(), size_t(1));
    QCOMPARE(desktop.reports[0].title, QStringLiteral("変換結果"));
    QCOMPARE(desktop.reports[0].summary, status + QStringLiteral("\n変換できなかったファイルとその理由："));
    const QStringList expected{
        "【失敗】" + list + "B.jws → " + save +
            "B.jww　理由：保存先の同じ名前のファイルを「B.BAK」として残せません。同じ名前のフォルダがあります",
        "【失敗】" + list + "c.jws → " + save + "c.jww　理由：ファイルが見つかりません",
        "【スキップ】" + list + d1 + " → " + save + "d.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（" +
            list + d2 + "）",
        "【スキップ】" + list + d2 + " → " + save + "d.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（" +
            list + d1 + "）",
        "【スキップ】" + list + "fake.jws　理由：JWS形式のファイルではありません",
    };
    QCOMPARE(desktop.reports[0].details.split('\n'), expected);

    // The failed target is as it was, its ".BAK" folder too; nothing of the
    // refused, vanished or foreign files was written.
    QCOMPARE(FilesIn(save), (QStringList{"A.BAK", "A.jww", "B.jww", "e.jww"}));
    QCOMPARE(Q(ReadText(B(save + "A.BAK"))), QStringLiteral("older A"));
    QCOMPARE(Q(ReadText(B(save + "B.jww"))), QStringLiteral("older B"));
    QVERIFY(QFileInfo(save + "B.BAK").isDir());
    QVERIFY(ReadText(B(save + "A.jww")) != "older A");
    CopySample(QStringLiteral("jws/女性-001.jws"), list + "c.jws");
    QDir(mixedSave_).removeRecursively();
    QVERIFY(QDir().mkpath(mixedSave_));
  }

  // A reference file that is missing, no JWW file, a folder or a FIFO (told
  // each with its cause; the FIFO never opened), and a scale value of the
  // settings file that was out of range, are told before anything is
  // written: Yes converts with the defaults, No writes nothing.
  void SettingsThatCannotBeUsedAreToldFirst() {
    const QString missing = Q(dir_.Folder()) + "gone.jww";
    const QString foreign = Q(dir_.Folder()) + "foreign.jww";
    WriteBytes(foreign, "not a drawing");
    const QString folder = Q(dir_.Folder()) + "folder.jww";
    QVERIFY(QDir().mkpath(folder));
    const QString fifo = Q(dir_.Folder()) + "fifo.jww";
    const QString defaults = QStringLiteral("参照JWWを使わず、JWW初期状態（用紙A0）で変換します。\n");
    struct Case {
      const char* name;
      QString reference;
      int32_t mode;
      std::string ini;  // the settings file; empty: none
      bool answer;
      QString warning;       // the question before the confirmation
      ConvertSettings used;  // the settings the written drawing must match
    };
    ConvertSettings plain;
    ConvertSettings fixedOne;
    fixedOne.ScaleMode = kScaleModeFixed;
    fixedOne.ScaleValue = 1.0;
    ConvertSettings referenceMode;
    referenceMode.ScaleMode = kScaleModeReference;
    const QString missingText = QStringLiteral("参照JWW形式ファイル「") + QDir::toNativeSeparators(missing) +
                                QStringLiteral("」が見つかりません。\n");
    const QString foreignText = QStringLiteral("参照JWW形式ファイル「") + QDir::toNativeSeparators(foreign) +
                                QStringLiteral("」はJWW形式ファイルではありません。\n");
    const QString folderText = QStringLiteral("参照JWW形式ファイル「") + QDir::toNativeSeparators(folder) +
                               QStringLiteral("」はフォルダです。\n");
    const QString fifoText = QStringLiteral("参照JWW形式ファイル「") + QDir::toNativeSeparators(fifo) +
                             QStringLiteral("」は通常のファイルではありません（FIFO、デバイスなど）。\n");
    const QString badScale =
        QStringLiteral("設定ファイルの縮尺の固定値「abc」は正しい値ではないため、1/1 で変換します。\n");
    std::vector<Case> cases = {
        {"missing, yes", missing, kScaleModeJws, "", true, missingText + defaults + kGoOn, plain},
        {"missing, no", missing, kScaleModeJws, "", false, missingText + defaults + kGoOn, plain},
        {"missing, reference scales", missing, kScaleModeReference, "", true,
         missingText + defaults + QStringLiteral("縮尺は 1/1 になります。\n") + kGoOn, referenceMode},
        {"foreign, yes", foreign, kScaleModeJws, "", true, foreignText + defaults + kGoOn, plain},
        {"foreign, no", foreign, kScaleModeJws, "", false, foreignText + defaults + kGoOn, plain},
        {"folder, yes", folder, kScaleModeJws, "", true, folderText + defaults + kGoOn, plain},
        {"scale from the file, yes", QString(), kScaleModeFixed, "[JWW]\nSCAL=0\nSCAV=abc\n", true, badScale + kGoOn,
         fixedOne},
        {"scale from the file, no", QString(), kScaleModeFixed, "[JWW]\nSCAL=0\nSCAV=abc\n", false, badScale + kGoOn,
         fixedOne},
    };
#ifndef _WIN32
    // FIFOs are POSIX's.
    QCOMPARE(::mkfifo(B(fifo).c_str(), 0600), 0);
    cases.push_back({"fifo, yes", fifo, kScaleModeJws, "", true, fifoText + defaults + kGoOn, plain});
#endif
    for (const Case& c : cases) {
      for (const QString& name : FilesIn(save_)) QVERIFY(QFile::remove(save_ + "/" + name));
      FakeDesktop desktop;
      if (!c.ini.empty()) desktop.iniFile = dir_.Write("told.ini", c.ini);
      MainWindow form(desktop);
      OpenList(form, desktop);
      SelectRows(form, 0, 0);  // A.jws
      desktop.folderAnswer = save_;
      Click(form, "chooseSaveFolderButton");
      if (c.ini.empty()) {
        SetSettings(form, desktop, c.mode, QString(), c.reference);
        QCOMPARE(form.Settings().ReferenceFile, B(c.reference));
      }
      desktop.answers = {c.answer, true};
      Click(form, "convertButton");

      QVERIFY2(!desktop.boxes.empty(), c.name);
      QVERIFY2(desktop.boxes[0].asked == Question::UseSettingsAnyway, c.name);
      QCOMPARE(desktop.boxes[0].text, c.warning);
      if (!c.answer) {
        QCOMPARE(desktop.boxes.size(), size_t(1));
        QCOMPARE(form.StatusText(), kCancelled);
        QVERIFY2(FilesIn(save_).isEmpty(), c.name);
        continue;
      }
      QCOMPARE(desktop.boxes.size(), size_t(2));
      QVERIFY2(desktop.boxes[1].text.endsWith(kAsk), c.name);
      QCOMPARE(form.StatusText(), kFinished);
      QCOMPARE(FilesIn(save_), QStringList{"A.jww"});
      // The drawing is the one the defaults give.
      JwsDocument jws;
      JwwDocument jww;
      const QString expected = refOut_ + "/defaults.jww";
      QVERIFY(ConvertJwsToJww(B(list_ + "/A.jws"), B(expected), c.used, jws, jww).Result == ConvertResult::Converted);
      QVERIFY2(ReadText(B(save_ + "/A.jww")) == ReadText(B(expected)), c.name);
      // The user settings are kept for the next batch, which asks again
      // about a reference file; a value of the settings file is told once.
      QCOMPARE(form.Settings().ReferenceFile, B(c.reference));
      desktop.boxes.clear();
      desktop.answers = {false};
      Click(form, "convertButton");
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QCOMPARE(desktop.boxes[0].text.endsWith(kAsk), !c.ini.empty());
      desktop.iniFile.clear();  // nothing written back
    }
  }

  // While another batch writes into the save folder, the status bar says so
  // and the batch waits; Cancel ends the wait, and so does the other batch.
  void WaitsWhileAnotherBatchHoldsTheSaveFolder() {
    for (const bool cancel : {true, false}) {
      FakeDesktop desktop;
      MainWindow form(desktop);
      OpenList(form, desktop);
      SelectRows(form, 0, 0);  // A.jws
      desktop.folderAnswer = save_;
      Click(form, "chooseSaveFolderButton");
      desktop.answer = true;
      FolderLock other;
      QVERIFY(other.Acquire(B(save_ + "/")) == FolderLock::Result::Locked);
      QString seen;
      bool cancelOffered = false;
      bool nothingWritten = false;
      connect(Part<QStatusBar>(form, "statusLine"), &QStatusBar::messageChanged, &form, [&](const QString& message) {
        if (message != kWaiting || !seen.isEmpty()) return;
        seen = message;
        cancelOffered = Part<QPushButton>(form, "cancelButton")->isVisible() &&
                        Part<QPushButton>(form, "cancelButton")->isEnabled();
        nothingWritten = FilesIn(save_).isEmpty();
        if (cancel)
          Click(form, "cancelButton");
        else
          other.Release();
      });
      Click(form, "convertButton");
      QCOMPARE(seen, kWaiting);
      QVERIFY(cancelOffered && nothingWritten);
      if (cancel) {
        QCOMPARE(form.StatusText(),
                 kCancelled + QStringLiteral("（変換 0 件、失敗 0 件、スキップ 0 件、未処理 1 件）"));
        QVERIFY(FilesIn(save_).isEmpty());
      } else {
        QCOMPARE(form.StatusText(), kFinished);
        QCOMPARE(FilesIn(save_), QStringList{"A.jww"});
      }
      QVERIFY(desktop.reports.empty());
      QVERIFY(!form.Converting() && Part<QProgressBar>(form, "batchProgressBar")->isHidden());
    }
  }

  void TrackerNamesTheLowestUnfinishedFile() {
    BatchTracker t(4);
    QCOMPARE(t.Current(), size_t(0));
    QCOMPARE(t.Finish(1), size_t(0));  // a later file finished first
    QCOMPARE(t.Finish(0), size_t(2));  // both first files done
    QCOMPARE(t.Finish(0), size_t(2));  // a repeated report counts once
    QCOMPARE(t.Done(), size_t(2));
    QCOMPARE(t.Finish(3), size_t(2));
    QCOMPARE(t.Finish(2), size_t(4));
    QCOMPARE(t.Done(), size_t(4));
    // A Ctrl selection is the rows themselves, in list order, each once.
    QCOMPARE(SelectedRowsInListOrder({5, 2, 3, 2}), (std::vector<int>{2, 3, 5}));
    QVERIFY(SelectedRowsInListOrder({}).empty());
  }

  void EachRefusalHasItsMessage() {
    struct Case {
      BatchRefusal refusal;
      Severity level;
      QString text;
      bool inStatus;
    };
    std::vector<Case> cases = {
        {BatchRefusal::NoFolder, Severity::Information, QStringLiteral("検索フォルダを指定して下さい。"), true},
        {BatchRefusal::NoList, Severity::Information, QStringLiteral("ファイル一覧が表示されていません。"), false},
        {BatchRefusal::NoSaveFolder, Severity::Warning, QStringLiteral("保存先フォルダを指定して下さい。"), false},
        {BatchRefusal::SameFolder, Severity::Warning,
         QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。"), false},
        {BatchRefusal::None, Severity::Information, QString(), false},
    };
    for (const Case& c : cases) {
      const RefusalMessage message = BatchRefusalMessage(c.refusal);
      QVERIFY2(message.Level == c.level, qPrintable(c.text));
      QCOMPARE(QString::fromUtf8(message.Text), c.text);
      QCOMPARE(message.InStatus, c.inStatus);
    }
  }

  void BatchNamesComeFromTheSelectedRowsOrTheCurrentRow() {
    // Rows 0 to 3 hold files "f0" to "f3"; row 4 is past the files.
    const auto nameOf = [](int row) { return "f" + std::to_string(row); };
    struct Case {
      const char* name;
      std::vector<int> selected;
      int current;
      std::vector<std::string> names;
    };
    std::vector<Case> cases = {
        {"the rows given, in list order, none between", {3, 1}, 0, {"f1", "f3"}},
        {"one selected row", {2}, 0, {"f2"}},
        {"no selection: the current row", {}, 1, {"f1"}},
        {"no selection, no current row", {}, -1, {}},
        {"rows past the files left out", {2, 4}, 0, {"f2"}},
        {"only a row past the files", {}, 4, {}},
    };
    for (const Case& c : cases) QVERIFY2(BatchNames(c.selected, c.current, 4, nameOf) == c.names, c.name);
  }
};

QTEST_MAIN(BatchTest)
#include "batch_test.moc"
