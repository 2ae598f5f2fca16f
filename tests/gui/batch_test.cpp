// The convert command of the main window, driven end to end on the off-screen
// platform: tree, listing, row range, save folder, the start checks in their
// order, the batch on worker threads with its progress, and Cancel.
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
#include "gui/fake_seam.h"
#include "gui/form_parts.h"
#include "io/folder_lock.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"
#include "ui/batchcmd.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::Click;
using tenzu::testing::ClickHeader;
using tenzu::testing::ClickRow;
using tenzu::testing::FakeSeam;
using tenzu::testing::Grid;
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
void ClickNode(TForm1& form, const QString& text) { QVERIFY2(tenzu::testing::ClickNode(form, text), qPrintable(text)); }

// Row `top` clicked, row `bottom` Shift-clicked.
void SelectRows(TForm1& form, int top, int bottom) {
  ClickRow(form, top);
  ClickRow(form, bottom, Qt::ShiftModifier);
}

// The list sorted by name, ascending, by a click on the header of the name
// column of a window that has not sorted yet.
void SortByName(TForm1& form) {
  QVERIFY(!form.SortDescending());
  QHeaderView* header = Part<QTableView>(form, "StringGrid1")->horizontalHeader();
  ClickHeader(form, header->sectionViewportPosition(ColName) + header->sectionSize(ColName) / 2, 2);
  QVERIFY(form.SortDescending());
}

// The settings dialog, shown and confirmed with a fixed scale of `scale` or,
// with a reference file, that file picked (no fixed scale typed).
void SetSettings(TForm1& form, FakeSeam& seam, int mode, const QString& scale, const QString& reference = QString()) {
  auto* dialog = Part<TForm2>(form, "Form2");
  dialog->show();
  if (!reference.isEmpty()) {
    seam.fileAnswer = reference;
    Click(*dialog, "Button1");
    QCOMPARE(Part<QLineEdit>(*dialog, "Edit1")->text(), reference);
  }
  QTest::mouseClick(Part<QRadioButton>(*dialog, QStringLiteral("RadioItem%1").arg(mode).toLatin1().constData()),
                    Qt::LeftButton);
  if (!scale.isEmpty()) Part<QLineEdit>(*dialog, "Edit2")->setText(scale);
  Click(*dialog, "Button3");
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
  void OpenList(TForm1& form, FakeSeam& seam, const QString& node = QStringLiteral("src")) {
    form.show();
    seam.folderAnswer = search_;
    Choose(form, "MnuFileSFolder");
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
      CopySample(QStringLiteral("jws/自動車側面-2.jws"), search_ + QStringLiteral("/many/car%1.jws").arg(i, 2, 10, QLatin1Char('0')));
  }

  void init() {
    for (const QString& name : FilesIn(save_)) QVERIFY(QFile::remove(save_ + "/" + name));
  }

  void ConvertsTheSelectedRangeIntoTheSaveFolder() {
    // An older drawing of one target name waits in the save folder.
    WriteBytes(save_ + "/A.jww", "older drawing");
    FakeSeam seam;
    TForm1 form(seam);
    OpenList(form, seam);
    QCOMPARE(Grid(form)->CellText(0, ColName), QStringLiteral("A.jws"));
    QCOMPARE(Grid(form)->CellText(6, ColName), QStringLiteral("z.jws"));
    // A through notes.txt: JWS rows, a JWW row, a text row and a JWS-named
    // file that is no figure file; z.jws stays outside the range.
    SelectRows(form, 0, 5);
    QCOMPARE(Part<QTableView>(form, "StringGrid1")->selectionModel()->selectedRows().size(), 6);

    seam.folderAnswer = save_;
    Click(form, "Button3");
    QCOMPARE(Part<QLineEdit>(form, "Edit2")->text(), save_ + "/");
    QCOMPARE(seam.lastTitle, QStringLiteral("保存先フォルダの指定"));
    // The picker opens in the current save folder.
    seam.folderAnswer.clear();
    Click(form, "Button3");
    QCOMPARE(seam.lastStart, save_ + "/");
    QCOMPARE(Part<QLineEdit>(form, "Edit2")->text(), save_ + "/");

    SetSettings(form, seam, kScaleModeFixed, QStringLiteral("50"));
    QCOMPARE(form.Settings().ScaleValue, 50.0);
    std::vector<int> progress;
    connect(&form, &TForm1::BatchProgress, this, [&](int done, int total) {
      QCOMPARE(total, 3);
      progress.push_back(done);
    });
    seam.answer = TMsgAnswer::Yes;
    Click(form, "Button4");

    QCOMPARE(seam.beeps, 0);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QCOMPARE(seam.boxes[0].text,
             QStringLiteral("3 件のファイルを変換して、保存先フォルダ「") + save_ + QStringLiteral("/」に保存します。\n") +
                 QStringLiteral("保存先にある同じ名前のファイル 1 件は、拡張子を「.BAK」に変えて残します。\n"
                                "JWS形式ではないファイル 1 件は変換しません。\n") +
                 kAsk);
    QVERIFY(seam.boxes[0].symbol == TMsgSymbol::Question && seam.boxes[0].buttons == TMsgButtons::YesNo);
    // fake.jws is skipped: the final text counts it and the report names it.
    QCOMPARE(form.StatusText(), kFinished + Counts(3, 0, 1));
    QCOMPARE(seam.reports.size(), size_t(1));
    QCOMPARE(seam.reports[0].details, QStringLiteral("【スキップ】") + list_ + QStringLiteral("/fake.jws　理由：JWS形式のファイルではありません"));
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
    QVERIFY(Part<QSplitter>(form, "Splitter1")->isEnabled() && Part<QMenuBar>(form, "MainMenu1")->isEnabled());
    QVERIFY(Part<QProgressBar>(form, "ProgressBar1")->isHidden() && Part<QPushButton>(form, "CancelButton")->isHidden());
    for (const QString& name : FilesIn(save_)) QFile::remove(save_ + "/" + name);
  }

  void ChecksRefuseInTheirOrder() {
    FakeSeam seam;
    TForm1 form(seam);
    form.show();
    struct Expect {
      TMsgSymbol symbol;
      QString text;
    };
    const auto refused = [&](const Expect& e, const QString& status) {
      QCOMPARE(seam.beeps, 1);
      QCOMPARE(seam.boxes.size(), size_t(1));
      QVERIFY(seam.boxes[0].symbol == e.symbol && seam.boxes[0].buttons == TMsgButtons::Ok);
      QCOMPARE(seam.boxes[0].text, e.text);
      QCOMPARE(form.StatusText(), status);
      QVERIFY(FilesIn(save_).isEmpty());
    };
    const QString marker = QStringLiteral("marker");

    // No folder (and no save folder either): only the first check speaks.
    form.SetStatusText(marker);
    Click(form, "Button4");
    refused({TMsgSymbol::Error, QStringLiteral("検索フォルダを指定して下さい。")},
            QStringLiteral("検索フォルダを指定して下さい。"));

    // A tree but no list: the status bar keeps its text.
    seam.folderAnswer = search_;
    Choose(form, "MnuFileSFolder");
    seam.Reset();
    form.SetStatusText(marker);
    Click(form, "Button4");
    refused({TMsgSymbol::Error, QStringLiteral("ファイル一覧が表示されていません。")}, marker);

    // A list but no save folder.
    ClickNode(form, QStringLiteral("src"));
    SortByName(form);
    Click(form, "Button2");  // all rows
    seam.Reset();
    form.SetStatusText(marker);
    Click(form, "Button4");
    refused({TMsgSymbol::Question, QStringLiteral("保存先フォルダを指定して下さい。")}, marker);

    // The save folder is the listed folder.
    seam.folderAnswer = list_;
    Click(form, "Button3");
    seam.Reset();
    Click(form, "Button4");
    refused({TMsgSymbol::Question, QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。")}, marker);

    // A save folder that differs only in letter case passes that check; the
    // answer No ends the command with its status text and converts nothing.
    QVERIFY(QDir().mkpath(search_ + "/SRC"));
    seam.folderAnswer = search_ + "/SRC";
    Click(form, "Button3");
    seam.Reset();
    seam.answer = TMsgAnswer::No;
    Click(form, "Button4");
    QCOMPARE(seam.beeps, 0);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QVERIFY(seam.boxes[0].text.startsWith(QStringLiteral("4 件のファイルを変換して、保存先フォルダ「") + search_ + "/SRC/」"));
    QVERIFY(seam.boxes[0].text.endsWith("\n" + kAsk));
    QCOMPARE(form.StatusText(), kCancelled);
    QVERIFY(seam.reports.empty());
    QVERIFY(FilesIn(search_ + "/SRC").isEmpty());
    QDir(search_ + "/SRC").removeRecursively();

    // A range without a JWS file still ends with the final text, which
    // says that nothing was converted.
    seam.folderAnswer = save_;
    Click(form, "Button3");
    SelectRows(form, 3, 5);  // d.jww, fake.jws, notes.txt
    seam.Reset();
    seam.answer = TMsgAnswer::Yes;
    Click(form, "Button4");
    QCOMPARE(form.StatusText(), kFinished + Counts(0, 0, 1));
    QCOMPARE(seam.reports.size(), size_t(1));
    QVERIFY(FilesIn(save_).isEmpty());
  }

  void CancelStopsAfterTheFilesBeingConverted() {
    FakeSeam seam;
    TForm1 form(seam);
    OpenList(form, seam, QStringLiteral("many"));
    QCOMPARE(Grid(form)->FileRowCount(), 40);
    Click(form, "Button2");
    seam.folderAnswer = save_;
    Click(form, "Button3");
    seam.answer = TMsgAnswer::Yes;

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
            seen.blocked = !Part<QSplitter>(form, "Splitter1")->isEnabled() && !Part<QMenuBar>(form, "MainMenu1")->isEnabled();
            seen.barShown = Part<QProgressBar>(form, "ProgressBar1")->isVisible();
            seen.cancelShown = Part<QPushButton>(form, "CancelButton")->isVisible() && Part<QPushButton>(form, "CancelButton")->isEnabled();
            seen.barMax = Part<QProgressBar>(form, "ProgressBar1")->maximum();
            seen.status = form.StatusText();
            Click(form, "CancelButton");
          },
          Qt::BlockingQueuedConnection);
    };
    Click(form, "Button4");

    QVERIFY(seen.blocked);
    QVERIFY(seen.barShown && seen.cancelShown);
    QCOMPARE(seen.barMax, 40);
    QVERIFY2(seen.status.startsWith(QStringLiteral("ファイル「")) && seen.status.endsWith(QStringLiteral("」変換中です。")),
             qPrintable(seen.status));
    // The first file, and at most one more per other worker that had already
    // started one.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const QStringList written = FilesIn(save_);
    QCOMPARE(form.StatusText(), kCancelled + QStringLiteral("（変換 %1 件、失敗 0 件、スキップ 0 件、未処理 %2 件）")
                                                 .arg(written.size())
                                                 .arg(40 - written.size()));
    QVERIFY(seam.reports.empty());
    QCOMPARE(written.size(), reports.load());
    QVERIFY(written.size() >= 1 && written.size() <= jobs);
    QVERIFY(written.size() < 40);
    for (const QString& name : written) QVERIFY(name.startsWith("car") && name.endsWith(".jww"));
    QVERIFY(Part<QSplitter>(form, "Splitter1")->isEnabled() && Part<QMenuBar>(form, "MainMenu1")->isEnabled() && Part<QProgressBar>(form, "ProgressBar1")->isHidden());
    for (const QString& name : written) QFile::remove(save_ + "/" + name);
  }

  void ClosingDuringABatchStopsItThenCloses() {
    FakeSeam seam;
    seam.iniFile = dir_.File("close.ini");
    TForm1 form(seam);
    OpenList(form, seam, QStringLiteral("many"));
    Click(form, "Button2");
    seam.folderAnswer = save_;
    Click(form, "Button3");
    seam.answer = TMsgAnswer::Yes;
    bool stayedOpen = false;
    form.OnBatchFileDone = [&](size_t done) {
      if (done != 1) return;
      QMetaObject::invokeMethod(
          &form, [&] { stayedOpen = !form.close() && form.isVisible(); }, Qt::BlockingQueuedConnection);
    };
    Click(form, "Button4");
    QVERIFY(stayedOpen);  // the close waited for the batch
    QVERIFY(form.StatusText().startsWith(kCancelled + QStringLiteral("（変換 ")));
    QVERIFY(FilesIn(save_).size() < 40);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(ReadText(seam.iniFile).find("SCAV=1") != std::string::npos);  // closed with its settings saved
  }

  // Two files convert (one keeps the earlier drawing as ".BAK"); one cannot
  // keep its earlier drawing because a folder has the ".BAK" name; one was
  // removed after the listing; two would be saved under one name and are
  // refused; one is no JWS file. The question before the batch gives the
  // counts, the status bar the result, and the report every file with its
  // reason.
  void EveryFileNotConvertedIsReportedWithItsReason() {
    const QString list = mixed_ + "/";
    const QString save = mixedSave_ + "/";
    WriteBytes(save + "A.jww", "older A");
    WriteBytes(save + "B.jww", "older B");
    QVERIFY(QDir().mkpath(save + "B.BAK"));
    FakeSeam seam;
    TForm1 form(seam);
    OpenList(form, seam, QStringLiteral("mixed"));
    QStringList rows;
    for (int r = 0; r < Grid(form)->FileRowCount(); ++r) rows << Grid(form)->CellText(r, ColName);
    // The two names of one target sort alike; their rows keep the listing's order.
    const QString d1 = rows.value(3), d2 = rows.value(4);
    QCOMPARE(QStringList({d1, d2}).join(' ').toLower(), QStringLiteral("d.jws d.jws"));
    QVERIFY(d1 != d2);
    QCOMPARE(rows, (QStringList{"A.jws", "B.jws", "c.jws", d1, d2, "e.jws", "fake.jws"}));
    QVERIFY(QFile::remove(list + "c.jws"));  // gone after the listing
    Click(form, "Button2");
    seam.folderAnswer = mixedSave_;
    Click(form, "Button3");
    seam.answer = TMsgAnswer::Yes;
    Click(form, "Button4");

    QCOMPARE(seam.beeps, 0);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QVERIFY(seam.boxes[0].symbol == TMsgSymbol::Question && seam.boxes[0].buttons == TMsgButtons::YesNo);
    QCOMPARE(seam.boxes[0].text,
             QStringLiteral("4 件のファイルを変換して、保存先フォルダ「") + save + QStringLiteral("」に保存します。\n") +
                 QStringLiteral("保存先にある同じ名前のファイル 2 件は、拡張子を「.BAK」に変えて残します。\n"
                                "保存先で同じ名前になるため、次の 2 件は変換しません。\n"
                                "　") + d1 + "、" + d2 + QStringLiteral(" → d.jww\n"
                                "JWS形式ではないファイル 1 件は変換しません。\n") +
                 kAsk);

    const QString status = kFinished + Counts(2, 2, 3);
    QCOMPARE(form.StatusText(), status);
    QCOMPARE(seam.reports.size(), size_t(1));
    QCOMPARE(seam.reports[0].title, QStringLiteral("変換結果"));
    QCOMPARE(seam.reports[0].summary, status + QStringLiteral("\n変換できなかったファイルとその理由："));
    const QStringList expected{
        "【失敗】" + list + "B.jws → " + save + "B.jww　理由：保存できません（cannot keep the earlier file as B.BAK: Is a directory）",
        "【失敗】" + list + "c.jws → " + save + "c.jww　理由：JWSファイルとして読み込めません（No such file or directory）",
        "【スキップ】" + list + d1 + " → " + save + "d.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（" + list + d2 + "）",
        "【スキップ】" + list + d2 + " → " + save + "d.jww　理由：ほかの選択ファイルと保存先の名前が同じになります（" + list + d1 + "）",
        "【スキップ】" + list + "fake.jws　理由：JWS形式のファイルではありません",
    };
    QCOMPARE(seam.reports[0].details.split('\n'), expected);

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

  // A reference file that is missing or no JWW file, and a scale value of
  // the settings file that was out of range, are told before anything is
  // written: Yes converts with the defaults, No writes nothing.
  void SettingsThatCannotBeUsedAreToldFirst() {
    const QString missing = Q(dir_.Folder()) + "gone.jww";
    const QString foreign = Q(dir_.Folder()) + "foreign.jww";
    WriteBytes(foreign, "not a drawing");
    const QString defaults = QStringLiteral("参照JWWを使わず、JWW初期状態（用紙A0）で変換します。\n");
    struct Case {
      const char* name;
      QString reference;
      int32_t mode;
      std::string ini;  // the settings file; empty: none
      TMsgAnswer answer;
      QString warning;  // the question before the confirmation
      ConvertSettings used;  // the settings the written drawing must match
    };
    ConvertSettings plain;
    ConvertSettings fixedOne;
    fixedOne.ScaleMode = kScaleModeFixed;
    fixedOne.ScaleValue = 1.0;
    ConvertSettings referenceMode;
    referenceMode.ScaleMode = kScaleModeReference;
    const QString missingText = QStringLiteral("参照JWW形式ファイル「") + missing + QStringLiteral("」が見つかりません。\n");
    const QString foreignText = QStringLiteral("参照JWW形式ファイル「") + foreign +
                                QStringLiteral("」はJWW形式ファイルとして読み込めません。\n");
    const QString badScale = QStringLiteral("設定ファイルの縮尺の固定値「abc」は正しい値ではないため、1/1 で変換します。\n");
    const Case cases[] = {
        {"missing, yes", missing, kScaleModeJws, "", TMsgAnswer::Yes, missingText + defaults + kGoOn, plain},
        {"missing, no", missing, kScaleModeJws, "", TMsgAnswer::No, missingText + defaults + kGoOn, plain},
        {"missing, reference scales", missing, kScaleModeReference, "", TMsgAnswer::Yes,
         missingText + defaults + QStringLiteral("縮尺は 1/1 になります。\n") + kGoOn, referenceMode},
        {"foreign, yes", foreign, kScaleModeJws, "", TMsgAnswer::Yes, foreignText + defaults + kGoOn, plain},
        {"foreign, no", foreign, kScaleModeJws, "", TMsgAnswer::No, foreignText + defaults + kGoOn, plain},
        {"scale from the file, yes", QString(), kScaleModeFixed, "[JWW]\nSCAL=0\nSCAV=abc\n", TMsgAnswer::Yes,
         badScale + kGoOn, fixedOne},
        {"scale from the file, no", QString(), kScaleModeFixed, "[JWW]\nSCAL=0\nSCAV=abc\n", TMsgAnswer::No,
         badScale + kGoOn, fixedOne},
    };
    for (const Case& c : cases) {
      for (const QString& name : FilesIn(save_)) QVERIFY(QFile::remove(save_ + "/" + name));
      FakeSeam seam;
      if (!c.ini.empty()) seam.iniFile = dir_.Write("told.ini", c.ini);
      TForm1 form(seam);
      OpenList(form, seam);
      SelectRows(form, 0, 0);  // A.jws
      seam.folderAnswer = save_;
      Click(form, "Button3");
      if (c.ini.empty()) {
        SetSettings(form, seam, c.mode, QString(), c.reference);
        QCOMPARE(form.Settings().ReferenceFile, B(c.reference));
      }
      seam.answers = {c.answer, TMsgAnswer::Yes};
      Click(form, "Button4");

      QVERIFY2(!seam.boxes.empty(), c.name);
      QVERIFY2(seam.boxes[0].symbol == TMsgSymbol::Question && seam.boxes[0].buttons == TMsgButtons::YesNo, c.name);
      QCOMPARE(seam.boxes[0].text, c.warning);
      if (c.answer == TMsgAnswer::No) {
        QCOMPARE(seam.boxes.size(), size_t(1));
        QCOMPARE(form.StatusText(), kCancelled);
        QVERIFY2(FilesIn(save_).isEmpty(), c.name);
        continue;
      }
      QCOMPARE(seam.boxes.size(), size_t(2));
      QVERIFY2(seam.boxes[1].text.endsWith(kAsk), c.name);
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
      seam.boxes.clear();
      seam.answers = {TMsgAnswer::No};
      Click(form, "Button4");
      QCOMPARE(seam.boxes.size(), size_t(1));
      QCOMPARE(seam.boxes[0].text.endsWith(kAsk), !c.ini.empty());
      seam.iniFile.clear();  // nothing written back
    }
  }

  // While another batch writes into the save folder, the status bar says so
  // and the batch waits; Cancel ends the wait, and so does the other batch.
  void WaitsWhileAnotherBatchHoldsTheSaveFolder() {
    for (const bool cancel : {true, false}) {
      FakeSeam seam;
      TForm1 form(seam);
      OpenList(form, seam);
      SelectRows(form, 0, 0);  // A.jws
      seam.folderAnswer = save_;
      Click(form, "Button3");
      seam.answer = TMsgAnswer::Yes;
      FolderLock other;
      QVERIFY(other.Acquire(B(save_ + "/")) == FolderLock::Result::Locked);
      QString seen;
      bool cancelOffered = false;
      bool nothingWritten = false;
      connect(Part<QStatusBar>(form, "StatusBar1"), &QStatusBar::messageChanged, &form, [&](const QString& message) {
        if (message != kWaiting || !seen.isEmpty()) return;
        seen = message;
        cancelOffered = Part<QPushButton>(form, "CancelButton")->isVisible() && Part<QPushButton>(form, "CancelButton")->isEnabled();
        nothingWritten = FilesIn(save_).isEmpty();
        if (cancel)
          Click(form, "CancelButton");
        else
          other.Release();
      });
      Click(form, "Button4");
      QCOMPARE(seen, kWaiting);
      QVERIFY(cancelOffered && nothingWritten);
      if (cancel) {
        QCOMPARE(form.StatusText(), kCancelled + QStringLiteral("（変換 0 件、失敗 0 件、スキップ 0 件、未処理 1 件）"));
        QVERIFY(FilesIn(save_).isEmpty());
      } else {
        QCOMPARE(form.StatusText(), kFinished);
        QCOMPARE(FilesIn(save_), QStringList{"A.jww"});
      }
      QVERIFY(seam.reports.empty());
      QVERIFY(!form.Converting() && Part<QProgressBar>(form, "ProgressBar1")->isHidden());
    }
  }

  void TrackerNamesTheLowestUnfinishedFile() {
    TBatchTracker t(4);
    QCOMPARE(t.Current(), size_t(0));
    QCOMPARE(t.Finish(1), size_t(0));  // a later file finished first
    QCOMPARE(t.Finish(0), size_t(2));  // both first files done
    QCOMPARE(t.Finish(0), size_t(2));  // a repeated report counts once
    QCOMPARE(t.Done(), size_t(2));
    QCOMPARE(t.Finish(3), size_t(2));
    QCOMPARE(t.Finish(2), size_t(4));
    QCOMPARE(t.Done(), size_t(4));
    QCOMPARE(SelectedRowRange({5, 2, 3}), (std::vector<int>{2, 3, 4, 5}));
    QVERIFY(SelectedRowRange({}).empty());
  }

  void EachRefusalHasItsMessage() {
    struct Case {
      TBatchRefusal refusal;
      TMsgSymbol symbol;
      QString text;
      bool inStatus;
    };
    const Case cases[] = {
        {TBatchRefusal::NoFolder, TMsgSymbol::Error, QStringLiteral("検索フォルダを指定して下さい。"), true},
        {TBatchRefusal::NoList, TMsgSymbol::Error, QStringLiteral("ファイル一覧が表示されていません。"), false},
        {TBatchRefusal::NoSaveFolder, TMsgSymbol::Question, QStringLiteral("保存先フォルダを指定して下さい。"), false},
        {TBatchRefusal::SameFolder, TMsgSymbol::Question,
         QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。"), false},
        {TBatchRefusal::None, TMsgSymbol::Information, QString(), false},
    };
    for (const Case& c : cases) {
      const TRefusalMessage message = BatchRefusalMessage(c.refusal);
      QVERIFY2(message.Symbol == c.symbol, qPrintable(c.text));
      QCOMPARE(QString::fromUtf8(message.Text), c.text);
      QCOMPARE(message.InStatus, c.inStatus);
    }
  }

  void BatchNamesComeFromTheRangeOrTheCurrentRow() {
    // Rows 0 to 3 hold files "f0" to "f3"; row 4 is past the files.
    const auto nameOf = [](int row) { return "f" + std::to_string(row); };
    struct Case {
      const char* name;
      std::vector<int> selected;
      int current;
      std::vector<std::string> names;
    };
    const Case cases[] = {
        {"range from the rows given, any order", {3, 1}, 0, {"f1", "f2", "f3"}},
        {"one selected row", {2}, 0, {"f2"}},
        {"no selection: the current row", {}, 1, {"f1"}},
        {"no selection, no current row", {}, -1, {}},
        {"rows past the files left out", {2, 4}, 0, {"f2", "f3"}},
        {"only a row past the files", {}, 4, {}},
    };
    for (const Case& c : cases) QVERIFY2(BatchNames(c.selected, c.current, 4, nameOf) == c.names, c.name);
  }
};

QTEST_MAIN(BatchTest)
#include "batch_test.moc"
