// The new-project wizard and the list-entry dialog: page order both ways, the
// page labels, the checks of each page, the start-URL normalisation as the
// field shows it, the summary, the finish, and the prefix-entry corrections.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "settings/Settings.h"
#include "ui/Dlg_NewNegPosListElement.h"
#include "ui/Dlg_NewSpider.h"
#include "ui/ProjectChoicesPanel.h"
#include "ui_test_support.h"

using namespace trawlonix;

namespace {

using uitest::ModalAnswerer;
using uitest::Shoot;
using uitest::ShotDir;

struct Setup {
  bool save = true;
  int ht = 1, img = 2, emb = 2, lnk = 2;
};

}  // namespace

class WizardTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  TOptions options_;

  // A wizard on its first page with a valid start page and name.
  void FillStart(TNewSpiderDlg& w) {
    w.Edit_StartingUrl->setText(QStringLiteral("http://127.0.0.1/site/"));
    w.Edit_ProjectName->setText(QStringLiteral("demo"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    options_.DefaultLocalPath = dir_.path().toStdString();
  }

  void defaultsOnShow() {
    TNewSpiderDlg w(&options_);
    w.show();
    QCOMPARE(w.CurrentPage(), 0);
    QCOMPARE(w.PageLabel(), QStringLiteral("1."));
    QCOMPARE(w.PageTitle(), QStringLiteral("常规设置"));
    QCOMPARE(w.Button_Next->text(), QStringLiteral("继续(&W) >"));
    QCOMPARE(w.windowTitle(), QStringLiteral("创建新的过程..."));
    QVERIFY(w.Edit_StartingUrl->text().isEmpty());
    QCOMPARE(w.Edit_LocalPath->text(), dir_.path());
    QVERIFY(w.CB_actSaveFiles->isChecked());
    QVERIFY(!w.CB_actCollect->isChecked());
    QVERIFY(!w.CB_actColOpt->isEnabled());
    QVERIFY(!w.SEdit_MaxLevel->isEnabled());
    QCOMPARE(w.SEdit_MaxLevel->value(), 5);
    QCOMPARE(w.CB_LimitHtDocs->currentText(), QStringLiteral("在起始目录及其子目录"));
    QCOMPARE(w.CB_LimitHtDocs->count(), 8);
    QCOMPARE(w.CB_LimitLinked->count(), 9);
    QCOMPARE(w.CB_LimitLinked->currentText(), QStringLiteral("在这个服务器"));
  }

  // The rules page starts from the defaults on every showing (robots.txt
  // obeyed, no pacing, patterns or limits); an amount that cannot be read
  // keeps the page, a readable one reaches the record.
  void rulesPageDefaultsAndAmounts() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    for (int round = 0; round < 2; ++round) {
      w.show();
      FillStart(w);
      while (w.CurrentPage() != TNewSpiderDlg::Regeln)
        w.NextClick();
      TProjectChoicesPanel* p = w.ChoicesPanel;
      QVERIFY(p->CB_ObeyRobots->isChecked());
      QVERIFY(!p->CB_RandomWait->isChecked());
      for (QLineEdit* e : {p->Edit_Wait, p->Edit_LimitRate, p->Edit_MaxFileSize, p->Edit_Quota})
        QCOMPARE(e->text(), QString());
      QCOMPARE(p->SEdit_MaxPerServer->text(), QStringLiteral("与连接数相同"));
      QVERIFY(p->Memo_AcceptName->toPlainText().isEmpty());
      p->Edit_Quota->setText(QStringLiteral("viel"));
      w.NextClick();
      QCOMPARE(w.CurrentPage(), int{TNewSpiderDlg::Regeln});
      QCOMPARE(boxes.texts.value(round),
               QStringLiteral("总限额: \"viel\" 不是有效的大小。请输入一个数字，可以带单位 k、M 或 "
                              "G，例如 500k 或 2M。"));
      p->Edit_Quota->setText(QStringLiteral("1.5G"));
      p->CB_ObeyRobots->setChecked(false);
      w.NextClick();
      QCOMPARE(w.CurrentPage(), int{TNewSpiderDlg::Fertig});
      w.NextClick();
      QCOMPARE(w.result(), int(QDialog::Accepted));
      TProjectChoices expected;
      expected.ObeyRobots = false;
      expected.Sizes.MaxTotalBytes = std::int64_t{3} << 29;
      QVERIFY(w.Choices() == expected);
    }
  }

  void pagePaths_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("ht");
    QTest::addColumn<int>("linked");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QStringList>("labels");
    // The rules page (9) comes just before the summary (8).
    QTest::newRow("defaults") << true << 1 << 2 << QList<int>{0, 1, 2, 3, 4, 5, 9, 8}
                              << QStringList{"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."};
    QTest::newRow("no saving skips local page")
        << false << 1 << 2 << QList<int>{0, 1, 2, 4, 5, 9, 8}
        << QStringList{"1.", "2.", "3.", "5.", "6.", "7.", "8."};
    QTest::newRow("positive list only")
        << true << 3 << 2 << QList<int>{0, 1, 2, 3, 4, 5, 6, 9, 8}
        << QStringList{"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9."};
    QTest::newRow("negative list only")
        << true << 1 << 4 << QList<int>{0, 1, 2, 3, 4, 5, 7, 9, 8}
        << QStringList{"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9."};
    QTest::newRow("both lists, no saving")
        << false << 6 << 7 << QList<int>{0, 1, 2, 4, 5, 6, 7, 9, 8}
        << QStringList{"1.", "2.", "3.", "5.", "6.", "7.", "8.", "9.", "10."};
  }

  void pagePaths() {
    QFETCH(bool, save);
    QFETCH(int, ht);
    QFETCH(int, linked);
    QFETCH(QList<int>, path);
    QFETCH(QStringList, labels);
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    w.CB_actSaveFiles->setChecked(save);
    // Without saving the local path is never checked, even when it is bad.
    if (!save) w.Edit_LocalPath->setText(QStringLiteral("/nonexistent/really/not"));
    w.CB_LimitHtDocs->setCurrentIndex(ht);
    w.CB_LimitLinked->setCurrentIndex(linked);

    QList<int> forward{w.CurrentPage()};
    QStringList shownLabels{w.PageLabel()};
    while (w.CurrentPage() != TNewSpiderDlg::Fertig && forward.size() < 12) {
      if (w.CurrentPage() == TNewSpiderDlg::Positivliste)
        w.ListBox_Positivlist->addItem("http://a/");
      if (w.CurrentPage() == TNewSpiderDlg::Negativliste)
        w.ListBox_Negativlist->addItem("http://b/");
      w.NextClick();
      forward << w.CurrentPage();
      shownLabels << w.PageLabel();
    }
    QCOMPARE(boxes.texts, QStringList{});
    QCOMPARE(forward, path);
    QCOMPARE(shownLabels, labels);
    QCOMPARE(w.Button_Next->text(), QStringLiteral("完成(&F)"));

    QList<int> back{w.CurrentPage()};
    while (w.CurrentPage() != 0 && back.size() < 12) {
      w.BackClick();
      back << w.CurrentPage();
      if (back.size() == 2) QCOMPARE(w.Button_Next->text(), QStringLiteral("继续(&W) >"));
    }
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, path);
    QVERIFY(w.isVisible());
  }

  void generalPageChecks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("no start page") << "   "
                                   << "x"
                                   << "请指定一个起始页面！";
    QTest::newRow("ftp refused") << "ftp://127.0.0.1/"
                                 << "x"
                                 << "只支持 HTTP 和 HTTPS 地址！";
    QTest::newRow("FTP upper case refused") << "FTP://127.0.0.1/"
                                            << ""
                                            << "只支持 HTTP 和 HTTPS 地址！";
    QTest::newRow("https without a host refused") << "https:///x/"
                                                  << "x"
                                                  << "地址中缺少主机名！";
  }

  void generalPageChecks() {
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QString, error);
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(url);
    w.Edit_ProjectName->setText(name);
    w.Edit_ProjectName->setFocus();
    w.NextClick();
    QCOMPARE(w.CurrentPage(), 0);
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.Edit_StartingUrl));
    QCOMPARE(boxes.texts, QStringList{error});
    QCOMPARE(boxes.icons.value(0), QMessageBox::Critical);
  }

  // https start pages are accepted like http ones, in either case.
  void httpsStartUrlPasses() {
    for (const char* url : {"https://127.0.0.1:8443/", "HTTPS://127.0.0.1/"}) {
      ModalAnswerer boxes;
      TNewSpiderDlg w(&options_);
      w.show();
      w.Edit_StartingUrl->setText(QString::fromLatin1(url));
      w.Edit_ProjectName->setText(QStringLiteral("x"));
      w.NextClick();
      QCOMPARE(boxes.texts, QStringList{});
      QCOMPARE(w.CurrentPage(), 1);
    }
  }

  void ftpPassesTheFieldExit() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(QStringLiteral("ftp://127.0.0.1/pub"));
    w.Edit_StartingUrlExit();
    QCOMPARE(boxes.texts, QStringList{});
    QCOMPARE(w.Edit_StartingUrl->text(), QStringLiteral("ftp://127.0.0.1/pub"));
    QCOMPARE(w.Edit_ProjectName->text(), QStringLiteral("127_0_0_1"));
  }

  void startUrlExit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("bare host") << "www.example.com"
                               << ""
                               << "http://www.example.com/"
                               << "example" << QStringList{};
    QTest::newRow("typed name kept") << "www.example.com"
                                     << "mine"
                                     << "http://www.example.com/"
                                     << "mine" << QStringList{};
    QTest::newRow("backslashes") << " example.com\\a\\b.html "
                                 << ""
                                 << "http://example.com/a/b.html"
                                 << "example_com" << QStringList{};
    QTest::newRow("bad port") << "http://host:abc/"
                              << ""
                              << "http://host/"
                              << "host" << QStringList{"所指定的端口名称 abc 无效！"};
    QTest::newRow("numeric address") << "192.168.0.1/x/"
                                     << ""
                                     << "http://192.168.0.1/x/"
                                     << "192_168_0_1" << QStringList{};
    QTest::newRow("blank stays blank") << "   "
                                       << ""
                                       << ""
                                       << "" << QStringList{};
  }

  void startUrlExit() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, proposed);
    QFETCH(QStringList, messages);
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(typed);
    w.Edit_ProjectName->setText(name);
    w.Edit_StartingUrlExit();
    QCOMPARE(w.Edit_StartingUrl->text(), url);
    QCOMPARE(w.Edit_ProjectName->text(), proposed);
    QCOMPARE(boxes.texts, messages);
  }

  void credentialsMoveToPasswordPage() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(QStringLiteral("http://anna:s3cret@127.0.0.1/dir/"));
    w.Edit_ProjectName->setText(QStringLiteral("p"));
    w.NextClick();  // the check runs the normalisation when the field was never left
    QCOMPARE(w.CurrentPage(), 1);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].startsWith(QStringLiteral("请不要在这里指定用户名或者密码。")));
    QCOMPARE(boxes.icons[0], QMessageBox::Information);
    QCOMPARE(w.Edit_StartingUrl->text(), QStringLiteral("http://127.0.0.1/dir/"));
    QVERIFY(w.CB_UsePwd->isChecked());
    QVERIFY(w.Edit_Username->isEnabled());
    QCOMPARE(w.Edit_Username->text(), QStringLiteral("anna"));
    QCOMPARE(w.Edit_Password->text(), QStringLiteral("s3cret"));
    QCOMPARE(w.Definition().StartingUrl, std::string("http://127.0.0.1/dir/"));
  }

  void localPageChecks_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << "  "
                           << "请指定一个本地路径！";
    QTest::newRow("missing") << "/nonexistent/trawlonix/x"
                             << "指定的本地路径不存在！";
  }

  void localPageChecks() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    w.NextClick();
    w.NextClick();
    w.NextClick();
    QCOMPARE(w.CurrentPage(), 3);
    w.Edit_LocalPath->setText(path);
    w.NextClick();
    QCOMPARE(w.CurrentPage(), 3);
    QCOMPARE(boxes.texts, QStringList{error});
  }

  void localPathTrailingSlashRemoved() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    for (int i = 0; i < 3; ++i)
      w.NextClick();
    w.Edit_LocalPath->setText(QStringLiteral(" ") + dir_.path() + QStringLiteral("/ "));
    w.NextClick();
    QCOMPARE(w.CurrentPage(), 4);
    QCOMPARE(QString::fromStdString(w.Definition().LocalPath.str()), dir_.path());
  }

  void emptyListsRefused_data() {
    QTest::addColumn<int>("ht");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("error");
    QTest::newRow("positive") << 3 << 6 << "正列表不允许是空的！";
    QTest::newRow("negative") << 4 << 7 << "负列表不允许是空的！";
  }

  void emptyListsRefused() {
    QFETCH(int, ht);
    QFETCH(int, page);
    QFETCH(QString, error);
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    w.CB_LimitHtDocs->setCurrentIndex(ht);
    while (w.CurrentPage() < page)
      w.NextClick();
    QCOMPARE(w.CurrentPage(), page);
    w.NextClick();
    QCOMPARE(w.CurrentPage(), page);
    QCOMPARE(boxes.texts, QStringList{error});
  }

  void listButtonsUseEntryDialog() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    w.CB_LimitHtDocs->setCurrentIndex(3);
    while (w.CurrentPage() < TNewSpiderDlg::Positivliste)
      w.NextClick();
    QVERIFY(!w.PositivButtons[1]->isEnabled());
    QString caption;
    boxes.other = [&](QWidget* dlg) {
      caption = dlg->windowTitle();
      auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("Edit_URL"));
      edit->setText(QStringLiteral("127.0.0.1/docs/index.html"));
      QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    };
    w.PositivButtons[0]->click();
    QCOMPARE(caption, QStringLiteral("添加新的条目到正列表"));
    QCOMPARE(w.ListBox_Positivlist->count(), 1);
    QCOMPARE(w.ListBox_Positivlist->item(0)->text(), QStringLiteral("http://127.0.0.1/docs/"));
    QCOMPARE(boxes.texts.size(), 1);  // the file name was removed, with a message
    w.ListBox_Positivlist->setCurrentRow(0);
    QVERIFY(w.PositivButtons[2]->isEnabled());
    w.PositivButtons[2]->click();  // delete, answered Yes
    QCOMPARE(boxes.texts.last(), QStringLiteral("您真的想要删除条目 http://127.0.0.1/docs/ 吗？"));
    QCOMPARE(w.ListBox_Positivlist->count(), 0);
  }

  void summaryAndFinish() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(QStringLiteral("127.0.0.1/start/"));
    w.Edit_ProjectName->setText(QStringLiteral("网站"));
    w.NextClick();
    w.CB_UsePwd->setChecked(true);
    w.Edit_Username->setText(QStringLiteral("u"));
    w.Edit_Password->setText(QStringLiteral("p"));
    w.NextClick();
    w.NextClick();
    w.CB_ChgLocLink->setChecked(false);
    QVERIFY(!w.CB_ChgJScriptLink->isEnabled());
    w.CB_ChgExtLink->setChecked(false);
    w.NextClick();
    w.CB_LevelLimit->setChecked(true);
    w.SEdit_MaxLevel->setValue(3);
    w.CB_LimitHtDocs->setCurrentIndex(7);
    w.NextClick();
    w.CB_LimitIlImages->setCurrentIndex(8);
    w.NextClick();
    w.NextClick();  // the rules page
    QCOMPARE(w.CurrentPage(), 8);
    QCOMPARE(boxes.texts, QStringList{});
    const QString dir = dir_.path();
    const QStringList expected = {
        "方案: 网站",
        QString(6 + 8, QLatin1Char('=')),  // six bytes of UTF-8 plus eight
        "",
        "起始页面: http://127.0.0.1/start/",
        "",
        "用这些登录数据登录:",
        "名称: u",
        "密码: p",
        "",
        "本地保存位置:",
        dir,
        "- Java Script 中的链接也允许",
        "被更改。",
        "",
        "层次数目限制为 3 个层次。",
        "超文本文档: <无限制>。",
        "内嵌图像: <永不下载>。",
        "内嵌对象: 在这个服务器。",
        "对其它的参考: 在这个服务器。",
    };
    QCOMPARE(w.Memo_Fertig->toPlainText().split(QLatin1Char('\n')), expected);
    QCOMPARE(w.PageLabel(), QStringLiteral("8."));
    w.NextClick();  // "完成(&F)"
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const TrawlonixDefinition& d = w.Definition();
    QVERIFY(d.UsePwd && d.LevelLimit && !d.ChgLocLink && d.ChgJScriptLink);
    QCOMPARE(d.MaxLevel, 3);
    QCOMPARE(d.LimitIlImages, lmNeverDownload);
  }

  void summaryWithoutPasswordOrLevels() {
    TrawlonixDefinition d;
    d.ProjectName = "ab";
    d.StartingUrl = "http://h/";
    d.LocalPath = "/m";
    const auto lines = TNewSpiderDlg::SummaryLines(d);
    QCOMPARE(lines.at(1), std::string(10, '='));
    QCOMPARE(lines.at(5), std::string("不需要密码。"));
    QCOMPARE(lines.at(6), std::string());
    QCOMPARE(lines.at(8), std::string("/m"));
    QCOMPARE(lines.at(9), std::string("- 指向已下载页面的绝对链接"));
    QCOMPARE(lines.at(13), std::string("- 扩展指向那些没有被下载的页面的链接。"));
    QCOMPARE(lines.at(14), std::string());
    QCOMPARE(lines.at(15), std::string("超文本文档: 在起始目录及其子目录。"));
    QCOMPARE(lines.size(), std::size_t(19));
  }

  void reshowStartsAfresh() {
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    FillStart(w);
    w.CB_LimitHtDocs->setCurrentIndex(3);
    while (w.CurrentPage() < 6)
      w.NextClick();
    w.ListBox_Positivlist->addItem(QStringLiteral("http://x/"));
    w.NextClick();
    w.NextClick();  // the rules page
    QCOMPARE(w.CurrentPage(), 8);
    w.hide();
    QCOMPARE(w.Button_Next->text(), QStringLiteral("继续(&W) >"));
    w.show();
    QCOMPARE(w.CurrentPage(), 0);
    QVERIFY(w.Edit_StartingUrl->text().isEmpty());
    QVERIFY(w.Definition().Positivlist->empty());
    QCOMPARE(w.CB_LimitHtDocs->currentIndex(), 1);
  }

  // The record keeps 128 bytes of a name: the field takes no more, so a
  // name in Chinese is never cut inside a character.
  void nameFieldStopsAtRecordSize() {
    TNewSpiderDlg w(&options_);
    w.show();
    for (int i = 0; i < 50; ++i) {  // typed one by one, three bytes each
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x7F51)));
      QApplication::sendEvent(w.Edit_ProjectName, &key);
    }
    QCOMPARE(w.Edit_ProjectName->text(), QString(42, QChar(0x7F51)));
    QTest::keyClicks(w.Edit_ProjectName, QStringLiteral("ab"));
    QCOMPARE(w.Edit_ProjectName->text().size(), 44);
    QCOMPARE(Utf8Within(QString(50, QChar(0x7F51)), 128), QString(42, QChar(0x7F51)).toStdString());
    QCOMPARE(Utf8Within(QStringLiteral("abc"), 2), std::string("ab"));
  }

  void helpContextByPage() {
    TNewSpiderDlg w(&options_);
    QList<int> contexts;
    w.OnHelp = [&](int context, const QString& window) {
      QCOMPARE(window, QStringLiteral("txhelp"));
      contexts << context;
    };
    w.show();
    FillStart(w);
    w.Button_Help->click();
    w.NextClick();
    w.Button_Help->click();
    QCOMPARE(contexts, (QList<int>{4089, 4088}));
  }

  void adoptCopiesContentsNotLists() {
    TrawlonixDefinition wiz;
    wiz.StartingUrl = "http://a/";
    wiz.ProjectName = "a";
    wiz.LimitHtDocs = lmPositiveListOnly;
    wiz.Positivlist->push_back("http://a/");
    wiz.StrictUrl = true;
    wiz.OnlyRenameSkriptURL = false;
    TrawlonixDefinition target;
    target.HTMLRenList->push_back("php");
    target.StrictUrl = false;
    auto targetList = target.Positivlist;
    TNewSpiderDlg::Adopt(wiz, target);
    QCOMPARE(target.StartingUrl, std::string("http://a/"));
    QCOMPARE(target.LimitHtDocs, lmPositiveListOnly);
    QVERIFY(target.Positivlist == targetList);  // the target's own list object
    QCOMPARE(*target.Positivlist, TStringList{"http://a/"});
    wiz.Positivlist->clear();
    QCOMPARE(target.Positivlist->size(), std::size_t(1));
    QCOMPARE(*target.HTMLRenList, (TStringList{"dll", "php"}));
    QVERIFY(!target.StrictUrl);
    QVERIFY(target.OnlyRenameSkriptURL);
  }

  void listEntryCorrections_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");
    const QString noFile =
        QStringLiteral("在这里您只能指定主机和目录，不能指定文件名！\r将会自动更正。");
    QTest::newRow("file name removed") << "host/dir/page.html"
                                       << "http://host/dir/" << QStringList{noFile} << true;
    QTest::newRow("directory without slash") << "host/dir"
                                             << "http://host/dir/" << QStringList{} << true;
    QTest::newRow("query stays") << "host/cgi/?a=1"
                                 << "http://host/cgi/?a=1" << QStringList{} << true;
    QTest::newRow("bad port") << "host:x1/d/"
                              << "http://host/d/" << QStringList{"所指定的端口 x1 无效！"} << true;
    QTest::newRow("credentials dropped, scheme forced")
        << "https://me:pw@host/d/"
        << "http://host/d/" << QStringList{} << true;
    QTest::newRow("empty refused") << "   "
                                   << "" << QStringList{"请指定一个 URL！"} << false;
  }

  void listEntryCorrections() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);
    ModalAnswerer boxes;
    TNewNegPosListElementDlg dlg;
    dlg.show();
    dlg.Edit_URL->setText(typed);
    dlg.accept();
    QCOMPARE(dlg.Edit_URL->text(), result);
    QStringList shown;
    for (const QString& t : messages)
      shown << QString(t).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(boxes.texts, shown);
    QCOMPARE(dlg.isVisible(), !accepted);
    // A second OK on the corrected text says nothing more.
    if (accepted) {
      dlg.show();
      dlg.accept();
      QCOMPARE(boxes.texts.size(), shown.size());
      QCOMPARE(dlg.Edit_URL->text(), result);
    }
  }

  void pictures() {
    if (ShotDir().isEmpty()) QSKIP("TX_DIALOG_SHOTS not set");
    ModalAnswerer boxes;
    TNewSpiderDlg w(&options_);
    w.show();
    w.Edit_StartingUrl->setText(QStringLiteral("www.example.com/docs/"));
    w.Edit_StartingUrlExit();
    w.CB_LimitHtDocs->setCurrentIndex(6);
    int n = 1;
    while (true) {
      if (w.CurrentPage() == TNewSpiderDlg::Positivliste && w.ListBox_Positivlist->count() == 0) {
        w.ListBox_Positivlist->addItems(
            {"http://www.example.com/docs/", "http://mirror.example.com/docs/"});
      }
      if (w.CurrentPage() == TNewSpiderDlg::Negativliste && w.ListBox_Negativlist->count() == 0) {
        w.ListBox_Negativlist->addItem("http://www.example.com/docs/private/");
      }
      if (w.CurrentPage() == TNewSpiderDlg::Passwort) {
        w.CB_UsePwd->setChecked(true);
        w.Edit_Username->setText(QStringLiteral("anna"));
        w.Edit_Password->setText(QStringLiteral("secret"));
      }
      if (w.CurrentPage() == TNewSpiderDlg::Limits_HTDOC) {
        w.CB_LevelLimit->setChecked(true);
        w.SEdit_MaxLevel->setValue(4);
      }
      if (w.CurrentPage() == TNewSpiderDlg::Regeln) {
        w.ChoicesPanel->Edit_Wait->setText(QStringLiteral("1.5"));
        w.ChoicesPanel->CB_RandomWait->setChecked(true);
        w.ChoicesPanel->Memo_RejectName->setPlainText(QStringLiteral("*.iso\n*.zip"));
        w.ChoicesPanel->Memo_RejectUrl->setPlainText(QStringLiteral("*/private/*"));
        w.ChoicesPanel->Edit_MaxFileSize->setText(QStringLiteral("10M"));
        Shoot(&w, QStringLiteral("wizard-rules.png"));
        w.NextClick();
        continue;
      }
      Shoot(&w, QStringLiteral("wizard-page%1.png").arg(n++));
      if (w.CurrentPage() == TNewSpiderDlg::Fertig) break;
      w.NextClick();
    }
    TNewNegPosListElementDlg entry;
    entry.setWindowTitle(QStringLiteral("添加新的条目到正列表"));
    entry.Edit_URL->setText(QStringLiteral("http://mirror.example.com/docs/"));
    entry.show();
    Shoot(&entry, QStringLiteral("wizard-listentry.png"));
  }

  void listEntryExecuteCancelKeepsValue() {
    ModalAnswerer boxes;
    boxes.other = [](QWidget* dlg) {
      dlg->findChild<QLineEdit*>(QStringLiteral("Edit_URL"))->setText(QStringLiteral("other/"));
      QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
    };
    TNewNegPosListElementDlg dlg;
    std::string url = "http://keep/";
    QVERIFY(!dlg.Execute(QStringLiteral("更改负列表的条目"), url));
    QCOMPARE(url, std::string("http://keep/"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("更改负列表的条目"));
  }
};

QTEST_MAIN(WizardTest)
#include "tst_wizard.moc"
