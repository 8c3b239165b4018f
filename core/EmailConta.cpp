/*
 * Finds the mail account to send with and passes mail jobs on through rows of CONFIG_GERAL.
 * leContaEmail reads the management settings and falls back to the configuration file;
 * validaEnvioEmail checks such an account before sending and smtp() turns it into connection data.
 * A job is known by its key, kept in CAMPO_VALOR, while CAMPO_REF tells its rows apart; writing,
 * polling and deleting all go by that pair. The data modules are global pointers that may be null,
 * so each function tests them before use.
 */
#include "core/EmailConta.h"

#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "data/dtmReceber.h"
#include "platform/os/Drives.h"
#include "platform/os/Secrets.h"

#include <QDir>
#include <QSettings>

namespace {

// Text, because the account keeps its port as text. smtp() has the same port as a number of its
// own, so the two change together.
constexpr const char* kPortaPadrao = "587";

// `legada` ends true only for a text taken as stored in the clear, which tells leContaEmail to
// write it back enciphered. An empty result means either that nothing was stored or that the text
// could not be deciphered; validaEnvioEmail reports both as a missing password.
QString senhaGuardada(const QString& guardada, bool* legada)
{
    *legada = false;
    if (guardada.isEmpty())
        return QString();
    if (auto plain = vk::os::decryptSecret(guardada))
        return *plain;
    // Enciphered texts start with "~"; anything else was stored in the clear by an older
    // installation. A "~" text that does not decipher (another key, a changed text, the older
    // enciphered form, which only the upgrade seals) gives no password.
    if (guardada.startsWith(QLatin1Char('~')))
        return QString();
    *legada = true;
    return guardada;
}

// Reads the current record of tblEmpresa. A closed or empty table, or a field it lacks, gives an
// empty text, so gravaInstrucaoEmail writes an empty value instead of stopping.
QString campoEmpresa(const char* nome)
{
    if (!dtmGerencia || !dtmGerencia->tblEmpresa.Active() || dtmGerencia->tblEmpresa.IsEmpty())
        return QString();
    const vk::db::Field f = dtmGerencia->tblEmpresa.FindField(QLatin1String(nome));
    return f.valid() ? f.AsString() : QString();
}

} // namespace

vk::mail::SmtpAccount ContaEmail::smtp() const
{
    vk::mail::SmtpAccount a;
    a.server = servidor.trimmed();
    // The leading "0" turns an empty port into 0, and "587" into "0587", still 587 in base ten. A
    // text that is no number also gives 0, and the next test then puts the usual port in place.
    a.port = (QStringLiteral("0") + porta.trimmed()).toInt();
    if (a.port <= 0)
        a.port = 587;
    a.user = conta.trimmed();
    a.password = senha;
    return a;
}

ContaEmail contaEmailPadrao()
{
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    ContaEmail c;
    c.servidor = conf.value(QStringLiteral("email/servidor")).toString().trimmed();
    c.conta = conf.value(QStringLiteral("email/conta")).toString().trimmed();
    bool legada = false;
    // The file may hold the password enciphered or in the clear. The flag is ignored because
    // nothing is written back to the file.
    c.senha = senhaGuardada(conf.value(QStringLiteral("email/senha")).toString().trimmed(), &legada);
    c.porta = conf.value(QStringLiteral("email/porta"), QLatin1String(kPortaPadrao)).toString().trimmed();
    // The default passed to value() serves only a key that is absent; a key present but blank
    // still arrives empty here.
    if (c.porta.isEmpty())
        c.porta = QLatin1String(kPortaPadrao);
    c.contaPadrao = true;
    return c;
}

bool senhaEmailCabe(const QString& senha)
{
    // What counts is the size of the enciphered text, and so the password's bytes rather than its
    // characters: 57 letters "a" fit, 57 letters "ã" take 114 bytes and do not.
    return vk::os::secretFits(senha, kColunaSenhaEmail);
}

bool gravaSenhaEmail(const QString& senha)
{
    // A cut password would never log in and its prefix would pass for it: refuse it whole.
    if (!senhaEmailCabe(senha))
        return false;
    // An empty password is stored as an empty text, not enciphered, so that senhaGuardada reads it
    // back as no password.
    if (dtmGerencia)
        dtmGerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_senha"),
                                            senha.isEmpty() ? QString() : vk::os::encryptSecret(senha));
    return true;
}

ContaEmail leContaEmail()
{
    ContaEmail c;
    if (!dtmGerencia)
        return contaEmailPadrao();
    // The rewrites of the port and of the password below share this operation, so a single
    // gravou(op) at the end settles both.
    Operacao op({.gerencia = dtmGerencia});
    op.gerencia();
    c.servidor = dtmGerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_smtp")).trimmed();
    c.conta = dtmGerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_email")).trimmed();
    bool legada = false;
    c.senha = senhaGuardada(dtmGerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha")), &legada);
    c.porta = dtmGerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_Porta")).trimmed();
    c.pastaTemporaria = dtmGerencia->Busca_Valor_Referencia(QStringLiteral("edtPathtmpEmail")).trimmed();
    bool grava = false;
    // True for "", "0" and a text that is no number; "465" is left alone.
    if ((QStringLiteral("0") + c.porta).toInt() == 0) {
        c.porta = QLatin1String(kPortaPadrao);
        dtmGerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), c.porta);
        grava = true;
    }
    // A password in the clear or in the older enciphered form is written back in the current
    // form, when it fits whole; one that does not stays as it is and keeps working.
    if (legada && gravaSenhaEmail(c.senha))
        grava = true;
    if (grava) // the account is read all the same; a failed rewrite is tried again next time
        Tger_uteis::gravou(op);
    // An empty folder stays empty: a lone "\" would name the root of the drive.
    if (!c.pastaTemporaria.isEmpty() && !c.pastaTemporaria.endsWith(QLatin1Char('\\')))
        c.pastaTemporaria += QLatin1Char('\\');
    // The account is replaced as a whole, so the server of one is never paired with the login of
    // the other. A missing password alone does not cause the switch. The folder is kept aside
    // because the default account has none.
    if (c.servidor.isEmpty() || c.conta.isEmpty()) {
        const QString pasta = c.pastaTemporaria;
        c = contaEmailPadrao();
        c.pastaTemporaria = pasta;
    }
    return c;
}

QString validaEnvioEmail(const ContaEmail& conta, const QString& destinatarios, const QString& assunto)
{
    if (conta.servidor.trimmed().isEmpty())
        return QStringLiteral("É necessário configurar o servidor SMTP !");
    if (conta.conta.trimmed().isEmpty())
        return QStringLiteral("É necessário configurar a conta para autenticação !");
    if (conta.senha.isEmpty())
        return QStringLiteral("É necessário configurar a senha para autenticação !");
    // Uses the same splitting as listaDestinatarios, so a text such as " ; ; " counts as no
    // recipient.
    if (listaDestinatarios(destinatarios).isEmpty())
        return QStringLiteral("Informe os destinatarios da mensagem !");
    if (assunto.trimmed().isEmpty())
        return QStringLiteral("A mensagem não contém um assunto !");
    return QString();
}

QStringList listaDestinatarios(const QString& destinatarios)
{
    QStringList out;
    for (const QString& d : destinatarios.split(QLatin1Char(';')))
        if (!d.trimmed().isEmpty())
            out << d.trimmed();
    return out;
}

QStringList listaAnexos(const QString& anexos)
{
    QStringList out;
    // The separator is a comma followed by a blank, so a comma inside a file name survives:
    // "a,b.pdf, c.pdf" gives "a,b.pdf" and "c.pdf".
    for (const QString& a : anexos.split(QStringLiteral(", ")))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

namespace vk::core {

QString chaveInstrucaoEmail()
{
    // The key carries no date, so the same second of another day gives the same key on the same
    // computer. An EMAIL_OK row left from an earlier job would then answer the new one;
    // apagaInstrucaoEmail removes it.
    return NomeDoComputador() + QLatin1Char('_') + QString::number(SegundosDoDia());
}

void apagaInstrucaoEmail(const QString& chave)
{
    if (!dtmAplicativo)
        return;
    // Only the job's own rows go. The company's data keys written by gravaInstrucaoEmail are not
    // tied to a job and stay.
    dtmAplicativo->DeleteRegistro(QStringLiteral("CONFIG_GERAL"),
                                  QStringLiteral("CAMPO_VALOR = :chave and CAMPO_REF in ('SQL', 'EMAIL_OK', 'INFORMATIVO')"),
                                  {{QStringLiteral("chave"), chave}});
}

bool gravaInstrucaoEmail(const QString& chave, const QString& sql, const QString& mensagem)
{
    // Written within the caller's operation, which commits.
    if (!dtmAplicativo)
        return false;
    if (configGeral) {
        // Pairs of setting key and tblEmpresa field. Both are looked up as text at run time, so
        // the compiler does not notice a misspelt one.
        const struct {
            const char* chave;
            const char* campo;
        } dados[] = {
            {"sql_emp", "NOME"},   {"sql_end", "ENDERECO"}, {"sql_bai", "BAIRRO"}, {"sql_ciduf", "CIDADEUF"},
            {"sql_cnpj", "CNPJ"},  {"sql_ie", "IE"},        {"sql_cep", "CEP"},    {"sql_emaiol", "EMAIEL"},
            {"sql_fon1", "FONE1"}, {"sql_fon2", "FONE2"},   {"sql_fax", "FAX"},
        };
        for (const auto& d : dados)
            configGeral->Grava_Valor_Referencia(QLatin1String(d.chave), campoEmpresa(d.campo));
    }
    // The texts are bound as parameters, kept exactly as given.
    dtmAplicativo->INSERTFILE_LOG(QStringLiteral("CONFIG_GERAL"),
                                  {QStringLiteral("CAMPO_VALOR"), chave, QStringLiteral("CAMPO_REF"), QStringLiteral("SQL"),
                                   QStringLiteral("MEMO_CONTRATO"), sql});
    dtmAplicativo->INSERTFILE_LOG(QStringLiteral("CONFIG_GERAL"),
                                  {QStringLiteral("CAMPO_VALOR"), chave, QStringLiteral("CAMPO_REF"),
                                   QStringLiteral("INFORMATIVO"), QStringLiteral("MEMO_CONTRATO"), mensagem});
    return true;
}

// `achou` tells a row that is not there yet from one whose MEMO_CONTRATO is empty, since the
// returned text is empty in both cases.
QString buscaRetornoEmail(const QString& chave, bool* achou)
{
    *achou = false;
    if (!dtmAplicativo)
        return QString();
    vk::db::Query q(dtmAplicativo->dtbAplicativo);
    if (!dtmAplicativo->SelectFileQry(q, QStringLiteral("CONFIG_GERAL"),
                                      QStringLiteral("CAMPO_VALOR = :chave and CAMPO_REF = 'EMAIL_OK'"), QString(),
                                      {{QStringLiteral("chave"), chave}}))
        return QString();
    *achou = true;
    return q.FieldByName(QStringLiteral("MEMO_CONTRATO")).AsString();
}

QString argumentoEnviador(const QString& chave, const QString& operacao)
{
    // A module that is missing leaves its value empty but keeps its name in the argument:
    // "Vorlen=;Receber=;idInstrucao=...".
    const QString principal = dtmAplicativo ? dtmAplicativo->dtbAplicativo.params().database : QString();
    const QString receber = dtmReceber ? dtmReceber->dtbReceber.params().database : QString();
    return QStringLiteral("Vorlen=") + principal + QStringLiteral(";Receber=") + receber + QStringLiteral(";idInstrucao=")
           + chave + QStringLiteral(";operacao=") + operacao.toLower();
}

} // namespace vk::core
