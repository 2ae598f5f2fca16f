// Not a test: shows the real main window over a folder of drawings with long
// Japanese names and memos and saves pictures of the whole screen for
// looking at: the window at its default size and maximised, the file list's
// menu, a question box and the settings dialog. Run under Xvfb (or under
// Wine with a display). Usage: browse_shot OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "gui/screen_shot.h"
#include "gui/shot_start.h"
#include "support/jww_fixtures.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/drawing_view.h"
#include "ui/main_window.h"
#include "ui/path_names.h"
#include "ui/translations.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(30);
  }
}

bool Screen(const QString& path) {
  Settle();
  return tenzu::testing::SaveScreen(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tenzu::testing::StartShotApplication();
  tenzu::InstallJapaneseTranslations(app);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
  QDir().mkpath(out);

  QTemporaryDir temp;
  const QString root = temp.path() + QStringLiteral("/部品ライブラリ");
  const QString list = root + QStringLiteral("/住宅設備");
  for (const char* sub : {"住宅設備/浴室", "建具", "家具・什器", "外構・植栽"})
    QDir().mkpath(root + "/" + QString::fromUtf8(sub));
  const struct {
    const char* name;
    const char* memo;
  } drawings[] = {
      {"ユニットバス_1216サイズ_折り戸タイプ_詳細図.jww", "ユニットバス 1216 折り戸 平面・展開 詳細図（2024年改訂）"},
      {"システムキッチン_I型2550_食洗機付き.jww", "システムキッチン I型 W2550 食器洗い乾燥機付き"},
      {"洗面化粧台_750幅_三面鏡.jww", "洗面化粧台 W750 三面鏡 収納付き"},
      {"トイレ_タンクレス_手洗いカウンター付き.jww", "タンクレストイレ 手洗いカウンター"},
      {"1200.jws", ""},
      {"1200x.jws", ""},
      {"S-1200.jws", ""},
      {"給湯器_エコキュート_370L_屋外設置.jww", "エコキュート 370L 屋外設置 基礎・配管図"},
  };
  const QDir samples(QStringLiteral(TENZU_TEST_DATA "/samples/jws"));
  QFile::copy(QStringLiteral(TENZU_TEST_DATA "/samples/jww/サンプル.jww"),
              list + QStringLiteral("/事務所_1階平面図.jww"));
  for (const auto& d : drawings) {
    const QString path = list + "/" + QString::fromUtf8(d.name);
    if (path.endsWith(QStringLiteral(".jws"))) {
      QFile::copy(samples.filePath(QStringLiteral("CLOCKSP.jws")), path);
      continue;
    }
    tenzu::JwwDocument jww = tenzu::testing::NewJwwDrawing();
    QStringEncoder cp932("windows-31j");
    jww.Header.Memo = QByteArray(cp932(QString::fromUtf8(d.memo))).toStdString();
    tenzu::WriteJwwFile(tenzu::PathBytes(path), 600, jww);
  }

  tenzu::testing::FakeDesktop desktop;
  desktop.folderAnswer = root;
  tenzu::MainWindow form(desktop);
  form.show();
  tenzu::testing::Choose(form, "chooseSearchFolderAction");
  tenzu::testing::ClickNode(form, QStringLiteral("住宅設備"));
  tenzu::testing::ClickRow(form, 0);
  tenzu::testing::ClickRow(form, 2, Qt::ControlModifier);
  Screen(out + "/window-default.png");
  // The preview pane showing a real drawing.
  const auto* model = tenzu::testing::FileList(form);
  for (int r = 0; r < model->FileRowCount(); ++r)
    if (model->CellText(r, tenzu::ColName).startsWith(QStringLiteral("事務所"))) tenzu::testing::ClickRow(form, r);
  auto* pane = tenzu::testing::Part<tenzu::DrawingView>(form, "previewPane");
  for (int i = 0; i < 100 && !pane->PictureCurrent(); ++i) QTest::qWait(20);
  Screen(out + "/window-preview.png");

  // The right-click menu on a file.
  auto* table = tenzu::testing::Part<QTableView>(form, "fileTable");
  const QRect cell = table->visualRect(table->model()->index(3, 0));
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, cell.center(), table->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(table->viewport(), &menuEvent);
  Screen(out + "/file-menu.png");
  tenzu::testing::Part<QMenu>(form, "fileContextMenu")->hide();

  // Maximised: the screen's available area (Xvfb has no window manager to do it).
  form.setGeometry(form.screen()->availableGeometry());
  for (int i = 0; i < 100 && !pane->PictureCurrent(); ++i) QTest::qWait(20);
  Screen(out + "/window-maximised.png");
  form.resize(form.minimumSize());
  Screen(out + "/window-minimum.png");
  form.resize(980, 560);

  // A question box as the window asks it.
  QMessageBox box(QMessageBox::Question, QStringLiteral("tenzu"), QStringLiteral("終了します。よろしいですか？"),
                  QMessageBox::Yes | QMessageBox::No, &form);
  box.open();
  Screen(out + "/question-box.png");
  box.close();

  // The settings dialog.
  auto* dialog = tenzu::testing::Part<tenzu::ConversionSettingsDialog>(form, "ConversionSettingsDialog");
  dialog->open();
  Screen(out + "/settings-dialog.png");
  dialog->close();
  return 0;
}
