/*
 * Asks the user for a line of text, a file, several files or a folder, each through a modal dialog
 * run by execModal. Cancelling gives an empty result. The file and folder dialogs are Qt's own
 * widgets rather than the system's, carry fixed object names, and pass their starting folder
 * through one helper. File filters arrive as label and mask pairs and are converted to Qt's form
 * first.
 */
#include "core/DialogosArquivo.h"

#include "platform/os/Drives.h"
#include "platform/ui/ModalDoor.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace vk::core {

// An empty return can mean either a cancel or an accepted empty text; only ok tells them apart. It
// may be null when the caller does not care.
QString pedeTexto(const QString& titulo, const QString& rotulo, const QString& padrao, bool* ok)
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgPedeTexto"));
    dialog.setWindowTitle(titulo);
    dialog.setLabelText(rotulo);
    dialog.setTextValue(padrao);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // The edit is created by QInputDialog itself, so it has to be looked up before it can be
    // named.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setObjectName(QStringLiteral("edtTexto"));
    const bool accepted = vk::ui::execModal(dialog) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QStringList filtrosQt(const QString& filtroDelphi)
{
    const QStringList parts = filtroDelphi.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out;
}

namespace {
// An empty folder means no preference and is passed on as empty, without being translated.
QString pastaLocal(const QString& pasta)
{
    return pasta.isEmpty() ? QString() : vk::os::localPath(pasta);
}
} // namespace

QString escolheArquivoSalvar(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                             const QString& extensaoPadrao, QWidget* pai)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(QStringLiteral("dlgSalvarArquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog accepts the name of an existing file without asking, so any question about
    // overwriting is up to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filtrosQt(filtroDelphi));
    // Qt adds the suffix only to a name typed without one: with "xml", "nota" becomes "nota.xml".
    if (!extensaoPadrao.isEmpty())
        dialog.setDefaultSuffix(extensaoPadrao);
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

namespace {

// The open dialog for existing files: one (`ExistingFile`) or several (`ExistingFiles`).
QStringList abreArquivos(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi, QWidget* pai,
                         const QString& nome, QFileDialog::FileMode modo)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(nome);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(modo);
    dialog.setNameFilters(filtrosQt(filtroDelphi));
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

// Opens the shared dialog in single-file mode and unwraps its list; an empty string means it was
// cancelled.
QString escolheArquivoAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi, QWidget* pai)
{
    const QStringList files =
        abreArquivos(titulo, pastaInicial, filtroDelphi, pai, QStringLiteral("dlgAbrirArquivo"), QFileDialog::ExistingFile);
    return files.isEmpty() ? QString() : files.first();
}

// The second filter lets the user reach files that lack the .xml extension.
QString escolheArquivoXml(QWidget* pai)
{
    return escolheArquivoAbrir(QStringLiteral("Localizar arquivo XML"), QString(), QStringLiteral("XML|*.xml|Todos|*"), pai);
}

// An empty list means the dialog was cancelled.
QStringList escolheArquivosAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                                 QWidget* pai)
{
    return abreArquivos(titulo, pastaInicial, filtroDelphi, pai, QStringLiteral("dlgAbrirArquivos"), QFileDialog::ExistingFiles);
}

QString escolhePasta(const QString& titulo, const QString& pastaInicial, QWidget* pai)
{
    QFileDialog dialog(pai, titulo, pastaLocal(pastaInicial));
    dialog.setObjectName(QStringLiteral("dlgEscolherPasta"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList pastas = dialog.selectedFiles();
    // The folder comes back with the platform's separators, on Windows "C:\Dados" instead of
    // "C:/Dados". The file functions above return Qt's forward slashes, so compare the two with
    // care.
    return pastas.isEmpty() ? QString() : QDir::toNativeSeparators(pastas.first());
}

} // namespace vk::core
