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
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <atomic>
#include <thread>

#include "convert/convert.h"
#include "gui/fake_seam.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"
#include "ui/batchcmd.h"
#include "ui/unit1.h"

using namespace tenzu;
using tenzu::testing::FakeSeam;
using tenzu::testing::ReadText;
using tenzu::testing::ScratchDir;

namespace {

const QString kSamples = QStringLiteral(TENZU_TEST_DATA "/samples/");
const QString kFinished = QStringLiteral("変換作業を完了しました。");
const QString kCancelled = QStringLiteral("変換作業をキャンセルしました。");
const QString kAsk = QStringLiteral("変換を開始します。よろしいですか？");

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

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// A click on a tree node, as the user makes it.
void ClickNode(TForm1& form, const QString& text) {
  QTreeWidgetItem* node = FindNode(form.TreeView1, text);
  QVERIFY2(node, qPrintable(text));
  QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {},
                    form.TreeView1->visualItemRect(node).center());
  QCOMPARE(form.TreeView1->currentItem(), node);
}

// Row `top` clicked, row `bottom` Shift-clicked.
void SelectRows(TForm1& form, int top, int bottom) {
  QTableView* grid = form.StringGrid1;
  const auto at = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(top));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(bottom));
}

QStringList FilesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  return names;
}

}  // namespace

class BatchTest : public QObject {
  Q_OBJECT

  ScratchDir dir_;
  QString search_, list_, save_, refOut_;

  // A shown window with the search folder's tree, the list folder clicked and
  // its rows sorted by name.
  void OpenList(TForm1& form, FakeSeam& seam, const QString& node = QStringLiteral("src")) {
    form.show();
    seam.folderAnswer = search_;
    form.MnuFileSFolderClick();
    QVERIFY(form.FolderReady);
    ClickNode(form, node);
    QVERIFY(form.ListShown);
    form.GridModel->SortByColumn(ColName, false);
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
    QCOMPARE(form.GridModel->CellText(0, ColName), QStringLiteral("A.jws"));
    QCOMPARE(form.GridModel->CellText(6, ColName), QStringLiteral("z.jws"));
    // A through notes.txt: JWS rows, a JWW row, a text row and a JWS-named
    // file that is no figure file; z.jws stays outside the range.
    SelectRows(form, 0, 5);
    QCOMPARE(form.StringGrid1->selectionModel()->selectedRows().size(), 6);

    seam.folderAnswer = save_;
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QCOMPARE(form.Edit2->text(), save_ + "/");
    QCOMPARE(seam.lastTitle, QStringLiteral("保存先フォルダの指定"));
    // The picker opens in the current save folder.
    seam.folderAnswer.clear();
    form.Button3Click();
    QCOMPARE(seam.lastStart, save_ + "/");
    QCOMPARE(form.Edit2->text(), save_ + "/");

    form.Settings.ScaleMode = kScaleModeFixed;
    form.Settings.ScaleValue = 50;
    std::vector<int> progress;
    connect(&form, &TForm1::BatchProgress, this, [&](int done, int total) {
      QCOMPARE(total, 3);
      progress.push_back(done);
    });
    seam.answer = TMsgAnswer::Yes;
    QTest::mouseClick(form.Button4, Qt::LeftButton);

    QCOMPARE(seam.beeps, 0);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QCOMPARE(seam.boxes[0].text, kAsk);
    QVERIFY(seam.boxes[0].symbol == TMsgSymbol::Question && seam.boxes[0].buttons == TMsgButtons::YesNo);
    QCOMPARE(form.StatusText(), kFinished);
    QCOMPARE(progress, (std::vector<int>{1, 2, 3}));
    QCOMPARE(FilesIn(save_), (QStringList{"A.BAK", "A.jww", "B.jww", "c.jww"}));
    QCOMPARE(Q(ReadText(B(save_ + "/A.BAK"))), QStringLiteral("older drawing"));
    // Byte for byte what one conversion with the same settings writes.
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c")}) {
      const QString source = FilesIn(list_).filter(QRegularExpression("^" + name + "\\.")).first();
      TJwsData jws;
      TJwwData jww;
      const QString expected = refOut_ + "/" + name + ".jww";
      QVERIFY(ConvertJwsToJww(B(list_ + "/" + source), B(expected), form.Settings, jws, jww).Result ==
              TConvertResult::Converted);
      const std::string written = ReadText(B(save_ + "/" + name + ".jww"));
      QVERIFY(!written.empty());
      QVERIFY2(written == ReadText(B(expected)), qPrintable(name));
    }
    // The window is given back.
    QVERIFY(!form.Converting());
    QVERIFY(form.Splitter1->isEnabled() && form.MainMenu1->isEnabled());
    QVERIFY(form.ProgressBar1->isHidden() && form.CancelButton->isHidden());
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
    form.Button4Click();
    refused({TMsgSymbol::Error, QStringLiteral("検索フォルダを指定して下さい。")},
            QStringLiteral("検索フォルダを指定して下さい。"));

    // A tree but no list: the status bar keeps its text.
    seam.folderAnswer = search_;
    form.MnuFileSFolderClick();
    seam.Reset();
    form.SetStatusText(marker);
    form.Button4Click();
    refused({TMsgSymbol::Error, QStringLiteral("ファイル一覧が表示されていません。")}, marker);

    // A list but no save folder.
    ClickNode(form, QStringLiteral("src"));
    form.GridModel->SortByColumn(ColName, false);
    form.StringGrid1->selectAll();
    seam.Reset();
    form.SetStatusText(marker);
    form.Button4Click();
    refused({TMsgSymbol::Question, QStringLiteral("保存先フォルダを指定して下さい。")}, marker);

    // The save folder is the listed folder.
    seam.folderAnswer = list_;
    form.Button3Click();
    seam.Reset();
    form.Button4Click();
    refused({TMsgSymbol::Question, QStringLiteral("保存先フォルダとファイルのフォルダが同じになっています。")}, marker);

    // A save folder that differs only in letter case passes that check; the
    // answer No ends the command with its status text and converts nothing.
    QVERIFY(QDir().mkpath(search_ + "/SRC"));
    seam.folderAnswer = search_ + "/SRC";
    form.Button3Click();
    seam.Reset();
    seam.answer = TMsgAnswer::No;
    form.Button4Click();
    QCOMPARE(seam.beeps, 0);
    QCOMPARE(seam.boxes.size(), size_t(1));
    QCOMPARE(seam.boxes[0].text, kAsk);
    QCOMPARE(form.StatusText(), kCancelled);
    QVERIFY(FilesIn(search_ + "/SRC").isEmpty());
    QDir(search_ + "/SRC").removeRecursively();

    // A range without a JWS file still ends with the final text.
    seam.folderAnswer = save_;
    form.Button3Click();
    SelectRows(form, 3, 5);  // d.jww, fake.jws, notes.txt
    seam.Reset();
    seam.answer = TMsgAnswer::Yes;
    form.Button4Click();
    QCOMPARE(form.StatusText(), kFinished);
    QVERIFY(FilesIn(save_).isEmpty());
  }

  void CancelStopsAfterTheFilesBeingConverted() {
    FakeSeam seam;
    TForm1 form(seam);
    OpenList(form, seam, QStringLiteral("many"));
    QCOMPARE(form.GridModel->FileRowCount(), 40);
    form.Button2Click();
    seam.folderAnswer = save_;
    form.Button3Click();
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
            seen.blocked = !form.Splitter1->isEnabled() && !form.MainMenu1->isEnabled();
            seen.barShown = form.ProgressBar1->isVisible();
            seen.cancelShown = form.CancelButton->isVisible() && form.CancelButton->isEnabled();
            seen.barMax = form.ProgressBar1->maximum();
            seen.status = form.StatusText();
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
          },
          Qt::BlockingQueuedConnection);
    };
    form.Button4Click();

    QVERIFY(seen.blocked);
    QVERIFY(seen.barShown && seen.cancelShown);
    QCOMPARE(seen.barMax, 40);
    QVERIFY2(seen.status.startsWith(QStringLiteral("ファイル「")) && seen.status.endsWith(QStringLiteral("」変換中です。")),
             qPrintable(seen.status));
    QCOMPARE(form.StatusText(), kCancelled);
    // The first file, and at most one more per other worker that had already
    // started one.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const QStringList written = FilesIn(save_);
    QCOMPARE(written.size(), reports.load());
    QVERIFY(written.size() >= 1 && written.size() <= jobs);
    QVERIFY(written.size() < 40);
    for (const QString& name : written) QVERIFY(name.startsWith("car") && name.endsWith(".jww"));
    QVERIFY(form.Splitter1->isEnabled() && form.MainMenu1->isEnabled() && form.ProgressBar1->isHidden());
    for (const QString& name : written) QFile::remove(save_ + "/" + name);
  }

  void ClosingDuringABatchStopsItThenCloses() {
    FakeSeam seam;
    seam.iniFile = dir_.File("close.ini");
    TForm1 form(seam);
    OpenList(form, seam, QStringLiteral("many"));
    form.Button2Click();
    seam.folderAnswer = save_;
    form.Button3Click();
    seam.answer = TMsgAnswer::Yes;
    bool stayedOpen = false;
    form.OnBatchFileDone = [&](size_t done) {
      if (done != 1) return;
      QMetaObject::invokeMethod(
          &form, [&] { stayedOpen = !form.close() && form.isVisible(); }, Qt::BlockingQueuedConnection);
    };
    form.Button4Click();
    QVERIFY(stayedOpen);  // the close waited for the batch
    QCOMPARE(form.StatusText(), kCancelled);
    QVERIFY(FilesIn(save_).size() < 40);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(ReadText(seam.iniFile).find("SCAV=1") != std::string::npos);  // closed with its settings saved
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
};

QTEST_MAIN(BatchTest)
#include "batch_test.moc"
