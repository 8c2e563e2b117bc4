/*
 * Implements the dialog seam with modal Qt windows parented to the active window. Each method
 * builds its dialog on the stack, runs it with exec and maps what Qt returns to a TModalResult, a
 * bool or a path. InstallLibraryErrorHook sends the MP3 library's errors into MessageBox, so they
 * show as critical boxes.
 */
#include "app/QtDialogs.h"

#include "mp3/ErrorReport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The program's texts use CR LF for line breaks; a label wants plain LF.
QString ShownText(const std::string& Text) {
  return QString::fromStdString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Null when none of the program's windows is active; the dialogs then have no parent, and
// InputWithIgnore does not center itself.
QWidget* Owner() {
  return QApplication::activeWindow();
}

} // namespace

TModalResult TQtDialogs::MessageBox(const std::string& Text, const std::string& Caption,
                                    TMsgType Type, TMsgButtons Buttons) {
  QMessageBox Box(Owner());
  Box.setWindowTitle(QString::fromStdString(Caption));
  Box.setText(ShownText(Text));
  switch (Type) {
  case TMsgType::mtInformation:
    Box.setIcon(QMessageBox::Information);
    break;
  case TMsgType::mtWarning:
    Box.setIcon(QMessageBox::Warning);
    break;
  case TMsgType::mtError:
    Box.setIcon(QMessageBox::Critical);
    break;
  case TMsgType::mtConfirmation:
    Box.setIcon(QMessageBox::Question);
    break;
  }
  switch (Buttons) {
  case TMsgButtons::mbOK:
    Box.setStandardButtons(QMessageBox::Ok);
    break;
  case TMsgButtons::mbOKCancel:
    Box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    Box.setDefaultButton(QMessageBox::Ok);
    Box.setEscapeButton(QMessageBox::Cancel);
    break;
  case TMsgButtons::mbYesNoCancel:
    Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    Box.setDefaultButton(QMessageBox::Yes);
    Box.setEscapeButton(QMessageBox::Cancel);
    break;
  }
  switch (Box.exec()) {
  case QMessageBox::Ok:
    return TModalResult::mrOk;
  case QMessageBox::Yes:
    return TModalResult::mrYes;
  case QMessageBox::No:
    return TModalResult::mrNo;
  // Any result other than Ok, Yes or No, such as closing the window, counts as OK when OK is the
  // only button and as Cancel otherwise.
  default:
    return Buttons == TMsgButtons::mbOK ? TModalResult::mrOk : TModalResult::mrCancel;
  }
}

bool TQtDialogs::InputQuery(const std::string& Caption, const std::string& Prompt,
                            std::string& Value, int MaxLength) {
  QInputDialog Input(Owner());
  Input.setWindowTitle(QString::fromStdString(Caption));
  Input.setLabelText(ShownText(Prompt));
  Input.setTextValue(QString::fromStdString(Value));
  // The dialog's own line edit is looked up; a MaxLength of 0 or less leaves the length as Qt sets
  // it.
  if (auto* Edit = Input.findChild<QLineEdit*>(); Edit != nullptr && MaxLength > 0)
    Edit->setMaxLength(MaxLength);
  if (Input.exec() != QDialog::Accepted)
    return false;
  // Value is written only on OK, so a cancelled prompt leaves the caller's text as it was.
  Value = Input.textValue().toStdString();
  return true;
}

TModalResult TQtDialogs::InputWithIgnore(const std::string& Caption, const std::string& Prompt,
                                         std::string& Value) {
  // A plain window with fixed positions: label at (10, 10), the edit under it, OK and Ignore at
  // the bottom; it grows only when the system font does not fit into 300 x 150.
  QDialog Window(Owner());
  Window.setWindowTitle(QString::fromStdString(Caption));
  auto* Label = new QLabel(ShownText(Prompt), &Window);
  Label->move(10, 10);
  Label->adjustSize();
  auto* Edit = new QLineEdit(QString::fromStdString(Value), &Window);
  // The label sits at y 10, so the edit starts 5 pixels below it.
  Edit->setGeometry(20, Label->height() + 15, 250, Edit->sizeHint().height());
  auto* Ok = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton),
                             QStringLiteral("OK"), &Window);
  auto* Ignore = new QPushButton(QStringLiteral("&Ignore"), &Window);
  // The buttons go 12 pixels under the edit but never above y 90: with a label 15 high and an edit
  // 22 high, the edit spans 30 to 51, so 63 loses to 90.
  const int ButtonTop = std::max(90, Edit->geometry().bottom() + 12);
  Ok->setGeometry(10, ButtonTop, 90, Ok->sizeHint().height());
  Ignore->setGeometry(200, ButtonTop, 90, Ignore->sizeHint().height());
  Ok->setDefault(true);
  QObject::connect(Ok, &QPushButton::clicked, &Window, &QDialog::accept);
  // Result code 2 is neither Accepted (1) nor Rejected (0), which is how the Ignore button is told
  // apart after exec.
  QObject::connect(Ignore, &QPushButton::clicked, &Window, [&Window] { Window.done(2); });
  const QSize Size(std::max(300, Label->width() + 20),
                   std::max(150, ButtonTop + Ok->height() + 12));
  Window.setFixedSize(Size);
  if (Owner() != nullptr)
    Window.move(Owner()->geometry().center() - QPoint(Size.width() / 2, Size.height() / 2));
  const int Result = Window.exec();
  // The edited text is handed back whatever the result, Cancel and Ignore included.
  Value = Edit->text().toStdString();
  if (Result == 2)
    return TModalResult::mrIgnore;
  return Result == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
}

std::string TQtDialogs::ChooseFolder(const std::string& Caption, const std::string& StartFolder) {
  QFileDialog Chooser(Owner(), QString::fromStdString(Caption));
  Chooser.setFileMode(QFileDialog::Directory);
  Chooser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  const QString Start = QString::fromStdString(StartFolder);
  // A start folder is used only if it exists; otherwise the chooser opens where Qt puts it.
  if (!Start.isEmpty() && QDir(Start).exists())
    Chooser.setDirectory(Start);
  // An empty string tells the caller nothing was chosen.
  if (Chooser.exec() != QDialog::Accepted || Chooser.selectedFiles().isEmpty())
    return {};
  // No trailing separator, except at the root.
  QString Chosen = QDir::cleanPath(Chooser.selectedFiles().first());
  return QDir::toNativeSeparators(Chosen).toStdString();
}

void InstallLibraryErrorHook() {
  SetErrorReporter([](const std::string& Caption, const std::string& Text) {
    // The reporter gives the caption first, while MessageBox takes the text first.
    Dialogs().MessageBox(Text, Caption, TMsgType::mtError, TMsgButtons::mbOK);
  });
}
