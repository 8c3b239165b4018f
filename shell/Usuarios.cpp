#include "Usuarios.h"

#include <data/Operacao.h>
#include <data/dtmGerencia.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <sodium.h>

#include <stdexcept>

QString HashSenha(const QString& senha)
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    const QByteArray plain = senha.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool ConfereHashSenha(const QString& senha, const QString& hash)
{
    if (sodium_init() < 0) return false;
    const QByteArray h = hash.toLatin1();
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray plain = senha.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

namespace {

UsuarioInfo leUsuario(vk::db::Query& q)
{
    UsuarioInfo u;
    u.codigo = q.FieldByName(QStringLiteral("COD_USU")).AsInteger();
    u.nome = q.FieldByName(QStringLiteral("NOME_USU")).AsString();
    u.nivel = q.FieldByName(QStringLiteral("NIVEL_USU")).AsInteger();
    u.gerente = q.FieldByName(QStringLiteral("CAMPO_AUX1")).AsString().trimmed() == QLatin1String("T");
    return u;
}

} // namespace

QStringList Usuarios::nomes()
{
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT NOME_USU FROM USUARIO ORDER BY NOME_USU"));
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("NOME_USU")).AsString();
    return out;
}

bool Usuarios::vazio()
{
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM USUARIO"));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger() == 0;
}

bool CabeEmWin1252(const QString& texto)
{
    // The 27 characters Windows-1252 places in 0x80-0x9F; the rest of it is Latin-1.
    static const QString extras = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
        if (!extras.contains(c)) return false;
    }
    return true;
}

namespace {

const QString& HashFicticio()
{
    // A hash of a random password nobody kept, with the parameters of the users' hashes: checking
    // against it costs what a login check costs, and the start does not spend a hashing of its own
    // on it while the login window is on the screen. Made anew if the parameters ever change.
    static const QString hash = [] {
        static const char kFicticio[] = "$argon2id$v=19$m=65536,t=2,p=1$AgmfE2Vrqb8WHBOjRb2lEg$YdEYP52Nakcll5K9Knk6JXVJzE1afaV6/qtf4bbDV5Q";
        if (sodium_init() >= 0
            && crypto_pwhash_str_needs_rehash(kFicticio, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
            return QString::fromLatin1(kFicticio);
        return HashSenha(QStringLiteral("-"));
    }();
    return hash;
}

} // namespace

std::optional<UsuarioInfo> Usuarios::busca(const QString& nome)
{
    // A name the database cannot hold names no user (the engine would refuse to compare it).
    if (!CabeEmWin1252(normalizaNome(nome))) return std::nullopt;
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT * FROM USUARIO WHERE NOME_USU = :n"));
    q.setParam(QStringLiteral("n"), normalizaNome(nome));
    q.Open();
    if (q.Eof()) return std::nullopt;
    return leUsuario(q);
}

std::optional<UsuarioInfo> Usuarios::confere(const QString& nome, const QString& senha)
{
    if (CabeEmWin1252(normalizaNome(nome))) {
        vk::db::Query q(m_ger.mainDb);
        q.setSql(QStringLiteral("SELECT * FROM USUARIO WHERE NOME_USU = :n"));
        q.setParam(QStringLiteral("n"), normalizaNome(nome));
        q.Open();
        if (!q.Eof()) {
            if (!ConfereHashSenha(senha, q.FieldByName(QStringLiteral("SENHA_USU")).AsString())) return std::nullopt;
            return leUsuario(q);
        }
    }
    // An unknown name costs one check against a hash of the same parameters, as a wrong
    // password does, so neither the answer nor its delay tells a wrong name from a wrong password.
    ConfereHashSenha(senha, HashFicticio());
    return std::nullopt;
}

void Usuarios::preparaConferencia()
{
    HashFicticio();
}

int Usuarios::inclui(const QString& nome, const QString& senha, int nivel, bool gerente)
{
    const QString n = normalizaNome(nome);
    if (n.isEmpty()) throw std::invalid_argument("Informe o nome do usuário.");
    if (!CabeEmWin1252(n)) throw std::invalid_argument("O nome do usuário tem caracteres que o sistema não guarda.");
    if (senha.isEmpty()) throw std::invalid_argument("Informe a senha do usuário.");
    if (busca(n)) throw std::invalid_argument("Já existe um usuário com este nome.");
    Operacao op({.gerencia = &m_ger});
    op.gerencia();
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT COALESCE(MAX(COD_USU), 0) + 1 AS C FROM USUARIO"));
    q.Open();
    const int codigo = q.FieldByName(QStringLiteral("C")).AsInteger();
    q.Close();
    q.setSql(QStringLiteral("INSERT INTO USUARIO (COD_USU, NOME_USU, SENHA_USU, NIVEL_USU, CAMPO_AUX1) "
                            "VALUES (:c, :n, :s, :l, :g)"));
    q.setParam(QStringLiteral("c"), codigo);
    q.setParam(QStringLiteral("n"), n);
    q.setParam(QStringLiteral("s"), HashSenha(senha));
    q.setParam(QStringLiteral("l"), nivel);
    q.setParam(QStringLiteral("g"), gerente ? QStringLiteral("T") : QStringLiteral("F"));
    q.ExecSQL();
    op.commit().exige();
    return codigo;
}

bool Usuarios::ultimoAdministrador(int codigo)
{
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT SUM(IIF(COD_USU = :c, 1, 0)) AS ELE, SUM(IIF(COD_USU <> :c, 1, 0)) AS OUTROS "
                            "FROM USUARIO WHERE NIVEL_USU = :a"));
    q.setParam(QStringLiteral("a"), kNivelAdministrador);
    q.setParam(QStringLiteral("c"), codigo);
    q.Open();
    return q.FieldByName(QStringLiteral("ELE")).AsInteger() > 0 && q.FieldByName(QStringLiteral("OUTROS")).AsInteger() == 0;
}

void Usuarios::altera(int codigo, int nivel, bool gerente)
{
    if (nivel != kNivelAdministrador && ultimoAdministrador(codigo))
        throw std::invalid_argument("O último administrador não pode mudar de nível.");
    Operacao op({.gerencia = &m_ger});
    op.gerencia();
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("UPDATE USUARIO SET NIVEL_USU = :l, CAMPO_AUX1 = :g WHERE COD_USU = :c"));
    q.setParam(QStringLiteral("l"), nivel);
    q.setParam(QStringLiteral("g"), gerente ? QStringLiteral("T") : QStringLiteral("F"));
    q.setParam(QStringLiteral("c"), codigo);
    q.ExecSQL();
    op.commit().exige();
}

void Usuarios::alteraSenha(int codigo, const QString& senha)
{
    if (senha.isEmpty()) throw std::invalid_argument("Informe a senha do usuário.");
    Operacao op({.gerencia = &m_ger});
    op.gerencia();
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("UPDATE USUARIO SET SENHA_USU = :s WHERE COD_USU = :c"));
    q.setParam(QStringLiteral("s"), HashSenha(senha));
    q.setParam(QStringLiteral("c"), codigo);
    q.ExecSQL();
    op.commit().exige();
}

void Usuarios::exclui(int codigo)
{
    if (ultimoAdministrador(codigo)) throw std::invalid_argument("O último administrador não pode ser excluído.");
    Operacao op({.gerencia = &m_ger});
    op.gerencia();
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("DELETE FROM USUARIO WHERE COD_USU = :c"));
    q.setParam(QStringLiteral("c"), codigo);
    q.ExecSQL();
    op.commit().exige();
}

TentativasLogin::Resultado TentativasLogin::tenta(Usuarios& usuarios, const QString& nome, const QString& senha)
{
    if (auto u = usuarios.confere(nome, senha)) {
        m_usuario = *u;
        return Resultado::Aceito;
    }
    return ++m_erros >= kMaximo ? Resultado::Encerrar : Resultado::Recusado;
}
