#include "app/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <limits>

#include "app/AppText.h"
#include "app/Centering.h"
#include "app/Controls.h"
#include "app/Product.h"
#include "app/ProgramIcon.h"
#include "hotkey/HotKeyDefinition.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/SelectionCapture.h"
#include "tray/CoolTrayIcon.h"
#include "lookup/LookupAddress.h"
#include "lookup/LookupWarmUp.h"
#include "platform/BrowserView.h"
#include "platform/MessageBoxes.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 809;
constexpr int kClientHeight = 544;
constexpr int kPanelHeight = 137;
// How long after the start the frame is waited for when the window manager did not tell it before.
constexpr int kFramePollMs = 10;
constexpr int kFrameGiveUpMs = 2000;
// Qt cuts an edit box's text at 32,767 characters unless told otherwise.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

QPushButton* MakeButton(const char* caption, QWidget* parent, int left, int top, int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(left, top, width, height);
  // Enter on a focused button presses that button, not the default one.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TForm1::TForm1(const FormPlatform& platform)
    : platform_(platform), warmUp_(std::make_unique<lookup::LookupWarmUp>(platform.browser)) {
  Form1 = this;
  BuildControls();
  CoolTrayIcon1 = std::make_unique<TCoolTrayIcon>(*platform_.tray, this, windowIcon(), platform_.minimizeSeen);
  CoolTrayIcon1->OnTrayStateChanged = [this](bool inTray) {
    // A page kept for a window in the tray all day is memory for nothing.
    if (platform_.browser) platform_.browser->SetResting(inTray);
  };
  HotKeyManager1 = std::make_unique<hotkey::THotKeyManager>(*platform_.hotkeys);
  SelectionCapture1 = std::make_unique<SelectionCapture>(*platform_.selection, [this] { return OwnSelection(); });
  HotKeyDefinition1 = std::make_unique<hotkey::HotKeyDefinition>(
      platform_.hotKeyLocation.UserFile().empty()
          ? hotkey::HotKeyFileLocation::BesideExecutable(QFile::encodeName(platform_.executableDir).toStdString())
          : platform_.hotKeyLocation);
  // Known outside the UI thread too: an end without destructors still saves it.
  connect(edt1, &QLineEdit::textChanged, this,
          [this](const QString& text) { HotKeyDefinition1->SetCurrentText(text.toStdString()); });
  BindEvents();
  RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() {
  hide();
  RunHandler([this] { FormDestroy(); });
  HotKeyManager1.reset();  // releases the hotkey
  SelectionCapture1.reset();  // a capture still under way ends unheard
  CoolTrayIcon1.reset();   // removes the icon
  if (Form1 == this) Form1 = nullptr;
}

namespace {

// The layout was made for this face's narrow metrics; where it is missing, the
// first installed metric-alike is named alone: with a list of substitutes the
// font system would sort every installed face for fallbacks at each size.
QString FormFamily() {
  const QStringList faces = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                             QStringLiteral("Arimo"),         QStringLiteral("Nimbus Sans"),
                             QStringLiteral("Arial"),         QStringLiteral("Helvetica")};
  const QStringList installed = QFontDatabase::families();
  for (const QString& face : faces)
    if (installed.contains(face, Qt::CaseInsensitive)) return face;
  QFont::insertSubstitutions(faces.front(), faces.mid(1));
  return faces.front();
}

}  // namespace

void TForm1::BuildControls() {
  setWindowTitle(QString::fromUtf8(product::kCaption));
  setWindowIcon(app::ProgramIcon());
  QFont font(FormFamily());
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  // The program's face and size are its default too: a face other than the
  // default one has Qt ask fontconfig for every face that could stand in for
  // it, and a line edit lays out its first, empty text in the default font.
  QApplication::setFont(font);
  setFont(font);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  resize(kClientWidth, kClientHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Created in tab order; children of the panel keep the places they are given.
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setFixedHeight(kPanelHeight);
  layout->addWidget(Panel1);

  mzGecko = new QWidget(this);
  mzGecko->setObjectName(QStringLiteral("mzGecko"));
  auto* browserLayout = new QVBoxLayout(mzGecko);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mzGecko, 1);

  Button1 = MakeButton("&Translate", Panel1, 8, 8, 65, 25);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setGeometry(112, 104, 225, 21);
  ComboBox1->addItems({QStringLiteral("english -> german or german -> english"),
                       QStringLiteral("frensh -> german or german -> frensh"),
                       QStringLiteral("spainish   -> german or german -> spainish"),
                       QStringLiteral("italian-> german or german -> italian"),
                       QStringLiteral("chinese-> german or german -> chinese")});
  ComboBox1->setCurrentIndex(0);
  // The Spanish pair is some 10 px wider than the list's text room in the
  // metric-alike face at 11 px; letters set closer fit every pair. (A smaller
  // size would fit too, but would be one more face to load at start.)
  QFont pairFont = font;
  pairFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
  ComboBox1->setFont(pairFont);
  RadioGroup1 = new TRadioGroup(QStringLiteral("Tr&anslate from"),
                                {QStringLiteral("English to german"), QStringLiteral("German to English"),
                                 QStringLiteral("Auto")},
                                Panel1);
  RadioGroup1->setGeometry(352, 8, 161, 97);
  RadioGroup1->SetItemIndex(2);
  Editbox1 = new QLineEdit(Panel1);
  Editbox1->setGeometry(112, 40, 217, 21);
  Editbox1->setMaxLength(kNoLengthLimit);
  Label1 = new QLabel(QStringLiteral("T&ext to translate:"), Panel1);
  Label1->setBuddy(Editbox1);
  Label1->move(28, 44);
  Label1->adjustSize();
  Button2 = MakeButton("&Close", Panel1, 8, 72, 75, 25);
  Button3 = MakeButton("&<<<", Panel1, 88, 8, 75, 25);
  Button4 = MakeButton(">>&>", Panel1, 176, 8, 75, 25);
  Button5 = MakeButton("&Refresh", Panel1, 264, 8, 75, 25);
  Button6 = MakeButton("Home", Panel1, 512, 24, 75, 25);
  Button7 = MakeButton("About", Panel1, 512, 64, 75, 25);
  cbb1 = new QComboBox(Panel1);
  cbb1->setGeometry(112, 80, 145, 21);
  cbb1->addItems({QStringLiteral("Use ") + QLatin1String(lookup::kFirstServiceHost),
                  QStringLiteral("Use ") + QLatin1String(lookup::kSecondServiceHost)});
  cbb1->setCurrentIndex(0);
  edt1 = new QLineEdit(Panel1);
  edt1->setGeometry(352, 104, 161, 21);
  edt1->setMaxLength(kNoLengthLimit);

  const QList<QWidget*> tabOrder = {Button1, ComboBox1, RadioGroup1, Editbox1, Button2, Button3,
                                    Button4, Button5,   Button6,     Button7,  cbb1,    edt1};
  for (int i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  setTabOrder(edt1, mzGecko);

  if (platform_.browser) platform_.browser->AttachHost(mzGecko);
}

// Placed before it is first mapped, so that it never moves in sight: with the
// frame the window manager drew at an earlier start, or else the one it tells
// before the window is shown. Where neither is known or the remembered one was
// not right, the frame is known once the window is shown, and the window is
// placed once more.
void TForm1::ShowAtStart() {
  const bool framed = app::CenterAtStart(this, platform_.frames);
  show();
  if (!framed) CenterOnceFramed();
}

void TForm1::CenterOnceFramed() {
  auto* poll = new QTimer(this);
  poll->setInterval(kFramePollMs);
  connect(poll, &QTimer::timeout, this, [this, poll, elapsed = 0]() mutable {
    elapsed += kFramePollMs;
    const QMargins frame = app::FrameOf(this);
    if (!frame.isNull() && isVisible()) app::CenterOnScreen(this, frame);
    if (!frame.isNull() || elapsed >= kFrameGiveUpMs) poll->deleteLater();
  });
  poll->start();
}

void TForm1::CenterOnScreen() { app::CenterOnScreen(this, app::FrameOf(this)); }

void TForm1::BringToFront() {
  CoolTrayIcon1->ShowMainWindow();
  raise();
  if (platform_.bringToFront) platform_.bringToFront(this);
}

// Closing the main window ends the program, whatever other windows (a box
// shown while the window is in the tray) come and go.
void TForm1::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Written now, while a box can still say why it cannot be.
  if (event->isAccepted()) RunHandler([this] { WriteHotKeyDefinition(); });
  if (event->isAccepted() && platform_.terminate) platform_.terminate();
}

// Enter presses the default button unless a button has the focus. The
// keypad's Enter carries the keypad flag and counts as plain Enter.
void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Button1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::Button2Click() { close(); }

void TForm1::Button7Click() {
  platform_.boxes->Show(this, QString::fromUtf8(app::AboutText().c_str()), QStringLiteral("Description"),
                        platform::BoxIcon::Information);
}

void TForm1::FormCreate() {
  ChooseServiceFromCommandLine();
  ReadHotKeyDefinition();
}

void TForm1::FormDestroy() { WriteHotKeyDefinition(); }
