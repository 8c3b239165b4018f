#pragma once
// The users of the installation (table USUARIO of the management database): name, level,
// manager flag and password. Passwords are kept as salted hashes (Argon2id through libsodium)
// and are only ever compared, never read back.
#include <QString>
#include <QStringList>
#include <optional>

class TdtmGerencia;

struct UsuarioInfo {
    int codigo = 0;
    QString nome;
    int nivel = 0;
    bool gerente = false; // CAMPO_AUX1 = "T"
};

// The level whose users may use every menu item; it cannot lose a right, so an installation
// never locks its administrators out.
constexpr int kNivelAdministrador = 1;
// The level that gets the compact tool-bar window.
constexpr int kNivelBarraCompacta = 10;
// The back office's system number in the login and the menu rights.
inline const QString kSistemaRetaguarda = QStringLiteral("20");

// The stored form of a password; throws std::runtime_error when hashing fails (out of memory).
QString HashSenha(const QString& senha);
// True when the password matches the stored hash; false for anything that is not a hash.
bool ConfereHashSenha(const QString& senha, const QString& hash);
// True when every character of the text has a place in Windows-1252, the databases' character set.
bool CabeEmWin1252(const QString& texto);

// Reads and writes USUARIO through the management module; every change is committed.
class Usuarios {
public:
    explicit Usuarios(TdtmGerencia& gerencia) : m_ger(gerencia) {}

    QStringList nomes();
    bool vazio();
    std::optional<UsuarioInfo> busca(const QString& nome);
    // The user when name and password match; nothing otherwise, in the same time whether the
    // name is unknown, cannot be stored or the password is wrong.
    std::optional<UsuarioInfo> confere(const QString& nome, const QString& senha);
    // Makes the stand-in hash an unknown name is checked against ahead of the first login, so
    // the first unknown name pays no hashing.
    static void preparaConferencia();

    // Names are kept upper-case and compared so; throws std::invalid_argument for an empty or
    // repeated name or an empty password.
    int inclui(const QString& nome, const QString& senha, int nivel, bool gerente);
    void altera(int codigo, int nivel, bool gerente);
    void alteraSenha(int codigo, const QString& senha);
    void exclui(int codigo);
    // True when no other user has the administrators' level: that user may neither be
    // deleted nor lose the level (both throw std::invalid_argument).
    bool ultimoAdministrador(int codigo);

    static QString normalizaNome(const QString& nome) { return nome.trimmed().toUpper().left(20); }

private:
    TdtmGerencia& m_ger;
};

// The three tries of a login: the third wrong password ends the program.
class TentativasLogin {
public:
    enum class Resultado { Aceito, Recusado, Encerrar };
    static constexpr int kMaximo = 3;

    Resultado tenta(Usuarios& usuarios, const QString& nome, const QString& senha);
    const UsuarioInfo& usuario() const { return m_usuario; }
    int erros() const { return m_erros; }

private:
    int m_erros = 0;
    UsuarioInfo m_usuario;
};
