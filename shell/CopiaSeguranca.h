#pragma once
// The close-down backup: each database of the installation is backed up by the Firebird backup
// tool (gbak) into a file named after the database and the weekday, so a week of copies is
// kept. The tool is started with an argument list; no path ever passes through a shell. A new
// copy replaces the previous one only when it is complete: a damaged database or a full disk
// leaves the previous copy as it was. Copies and the folder the program creates are readable
// by the program's user only. The tool dies with the program (a program killed leaves no copy
// running), and what a killed copy left is removed by the next start. Its failures are told in
// Portuguese by their cause (a full disk, a folder without permission); its own English text
// goes to the log.
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class TdtmGerencia;
class TfrmPathIB;

namespace vk::shell {

struct ResultadoCopia {
    bool ok = true;
    QStringList copias;   // the backup files written
    QStringList erros;    // one line per database that failed
};

// The settings key (management database) of the backup folder, a Windows-style path.
inline const QString kChavePastaBackup = QStringLiteral("PASTA_BACKUP");
inline const QString kPastaBackupPadrao = QStringLiteral("C:\\DriveVKQ\\Backup\\");

// "Domingo" .. "Sabado": the weekday part of a backup's name.
QString NomeDoDiaDaCopia(const QDate& dia);
// The backup file of a database location for a day: <folder>/<file name without extension>_<weekday>.fbk
QString ArquivoDaCopia(const QString& pastaLocal, const QString& banco, const QDate& dia);

// The database locations to back up, gathered while the modules are connected: the
// management database and the four aliases' databases (each once).
QStringList BancosDaInstalacao(const QString& localGerencial, TfrmPathIB& pathIB);

// Reads each database whole (it connects and counts every table's rows), so a damaged or missing
// file is found before the close-down backs it up. One line per database that cannot be read.
// With `inteiro` false only the connection and the list of tables are read: a file missing or
// with a damaged header still shows, at a fraction of the time. `marcas`, when given, takes the
// structure marker of each database read (schema/MarcaEstrutura.h), keyed by its location.
QStringList ConfereBancos(const QStringList& bancos, bool inteiro = true, QMap<QString, QString>* marcas = nullptr);

// The start's check: each database is read whole at its first start of the day on this
// workstation (the day of its last good whole read is kept in `arquivoMarcas`), and only
// connected at the later ones; a database with a defect is read whole again at the next start.
QStringList ConfereBancosDoDia(const QStringList& bancos, const QDate& hoje, const QString& arquivoMarcas,
                               QMap<QString, QString>* marcasEstrutura = nullptr);

// Told before each database is copied: `feito` of `total` done, and the database's file name.
using ProgressoCopia = std::function<void(int feito, int total, const QString& banco)>;

// Backs the databases up (their connections must be closed: an embedded file is held by its
// process). `programa` is the backup tool, "gbak" on the PATH by default. A missing tool
// gives one clear error and no crash.
ResultadoCopia ExecutaCopiaSeguranca(const QStringList& bancos, const QString& pastaDestino, const QDate& dia,
                                     const QString& programa = QStringLiteral("gbak"), const ProgressoCopia& progresso = {});

// The backup taken before the start upgrades a database from structure version `versao`:
// <folder>/<file name without extension>_antes_da_atualizacao_<versao>_<AAAAMMDD-HHMMSS>.fbk,
// never overwritten by the weekly copies or by a later upgrade.
QString ArquivoDaCopiaAntesDaAtualizacao(const QString& pastaLocal, const QString& banco, int versao,
                                         const QDateTime& momento);
// Removes what copies stopped half way left in the backup folder (a program killed or a power
// cut during gbak): the "<copy>.fbk.<random>.parcial" files no running copy holds (a copy holds
// its file locked while gbak writes it). Called by the start and before each copy run; answers
// the files removed.
QStringList LimpaCopiasInterrompidas(const QString& pastaDestino);

// Backs the databases up under their pre-upgrade names, as ExecutaCopiaSeguranca does.
ResultadoCopia ExecutaCopiaAntesDaAtualizacao(const QStringList& bancos, const QString& pastaDestino, int versao,
                                              const QDateTime& momento, const QString& programa = QStringLiteral("gbak"));

} // namespace vk::shell
