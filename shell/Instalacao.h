#pragma once
// The installation on this machine: where the management database is (VKQAplic.ini, section
// IBGERENCIA), the first start that creates the five databases as local files, and the
// connection to the management database with the restart of a local Firebird server.
#include <QString>

#include <functional>

class TdtmGerencia;
class TfrmPathIB;

namespace vk::shell {

// The program's name and version, as the splash shows them.
inline const QString kNomePrograma = QStringLiteral("Sistema VORLEN");
inline const QString kVersaoPrograma = QStringLiteral("0.1.0");

// Where the first start puts the databases (drive C: is the data folder).
inline const QString kPastaBancos = QStringLiteral("C:\\DriveVKQ\\Dados\\");

// The aliases of the databases located through PATHIB, with their file names.
struct AliasBanco {
    const char* alias;
    const char* arquivo;
};
inline constexpr AliasBanco kAliases[] = {
    {"IBVORLEN_A", "Aplicativo.vkq"},
    {"IBVORLEN_R", "RECEBER.VKQ"},
    {"IBVORLEN_CX", "CAIXAVKQ.VKQ"},
    {"IBAPLDANFE", "Danfe.vkq"},
};

// The configuration file in use (found, or the default one, created when missing).
QString ArquivoIni();
// "PATH IB" of section IBGERENCIA, trimmed; empty when not set.
QString LocalBancoGerencial();
// Writes "PATH IB" and "UNIDADE SERVIDOR".
void GravaLocalBancoGerencial(const QString& pathIb, const QString& unidadeServidor = QString());

// What the first start asks for: the company's name and the administrator's name and password.
struct DadosPrimeiroUso {
    QString empresa;
    QString usuario;
    QString senha;
};

// Creates the databases that are missing in `pasta` (a Windows-style folder), with the company
// (code 1), the administrator (level 1, manager), the location rows of the four aliases, and
// points the configuration file at the management database. Throws on any failure.
// `progresso` (when given) hears each step as it starts: its number, the number of steps and
// its text ("Criando o banco de dados principal"...).
void CriaInstalacao(const DadosPrimeiroUso& dados, const QString& pasta = kPastaBancos,
                    const std::function<void(int feito, int total, const QString& texto)>& progresso = {});

// The location of an alias's database: the stored location followed by the alias's file name,
// unless the location names the file itself (".GDB" or ".VKQ").
QString LocalBancoDoAlias(TfrmPathIB& pathIB, const AliasBanco& alias);

// The structure version stored in a main database (generator CONTROLA_ATUALIZACAO_DADOS, or
// the upgrade's mark row CONFIG_GERAL "VERSAO_ESTRUTURA" when a stop left it ahead),
// read without changing the database: any connection rewrites an embedded file's header and
// transaction pages, so a file on this machine is read from a copy made beside it. Throws
// vk::db::DbError when the database cannot be read. `marca`, when given, takes the structure
// marker the database holds (schema/MarcaEstrutura.h).
int VersaoDaEstrutura(const QString& local, QString* marca = nullptr);

// Connects the management module to a location. When a location on this machine's Firebird
// server does not answer, restarts the server once and tries again. Throws vk::db::DbError.
void ConectaGerencia(TdtmGerencia& gerencia, const QString& local);

// Restarts the Firebird service of this machine (systemctl, started with an argument list).
// False when there is no service manager or the restart failed. Embedded files and other
// machines' servers need nothing: the caller only asks for a server on this machine.
bool ReiniciaServidorFirebird();
// True when a location reaches a Firebird server on this machine ("localhost:...").
bool ServidorLocal(const QString& local);

} // namespace vk::shell
