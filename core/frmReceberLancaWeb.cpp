/*
 * Queries a remote MySQL server for the balances a customer has at other stores and copies them
 * into an in-memory table. The constructor settles the account, the table prefix and the store
 * number but opens no connection, so ConectBanco must succeed before a statement can find
 * anything. The statement routines share one connection and one stored result, and a new statement
 * frees the rows of the one before. SelcionarContas builds the SELECT, runs it through selectFile
 * and walks the rows with campo, turning remote text into numbers and dates.
 */
#include "frmReceberLancaWeb.h"

#include "platform/ui/ModalDoor.h"
#include "base/frmfuncvkq.h"

#include <data/ConfigGeral.h>
#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>

#include <QDir>
#include <QSettings>
#include <mysql.h>

TFrmReceberLancaWeb* FrmReceberLancaWeb = nullptr;

namespace {

QString ajuste(const char* chave)
{
    return configGeral ? configGeral->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

// An environment variable when set, else the key of [web] in vorlen.conf, else the fallback.
QString contaWeb(const QSettings& conf, const char* variavel, const char* chave, const QString& padrao = {})
{
    // An empty variable counts as unset. The value from the file is trimmed, the variable is taken
    // as it stands.
    const QByteArray v = qgetenv(variavel);
    if (!v.isEmpty()) return QString::fromUtf8(v);
    return conf.value(QStringLiteral("web/") + QLatin1String(chave), padrao).toString().trimmed();
}

// "0" followed by the digits of a remote amount, in cents: the sign and the point are dropped.
double valorRemoto(const QString& texto)
{
    // "1234.50" becomes "0123450" and then 1234.50. The text must carry exactly two decimals,
    // since "12.5" would read as 1.25. The leading zero turns an empty value into 0.
    return (QStringLiteral("0") + SoNumeros(texto)).toDouble() / 100.0;
}

// 'AAAA-MM-DD' as a date; none for the zero date or an empty value.
QDate dataRemota(const QString& texto)
{
    // Cutting at ten characters drops a time part: "2024-03-05 10:00:00" is rebuilt as
    // "05/03/2024". Text that is no real date gives an invalid QDate, which the caller tests with
    // isValid.
    const QString t = texto.left(10);
    if (t.size() < 10) return {};
    const QString dma = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    if (dma == QLatin1String("00/00/0000")) return {};
    return QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmReceberLancaWeb::TFrmReceberLancaWeb()
{
    // The first instance takes the global pointer and a second one leaves it alone; the destructor
    // clears it only when it points to itself.
    if (!FrmReceberLancaWeb) FrmReceberLancaWeb = this;
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    m_host = contaWeb(conf, "VORLEN_WEB_HOST", "servidor");
    m_porta = contaWeb(conf, "VORLEN_WEB_PORT", "porta", QStringLiteral("3306")).toUInt();
    // toUInt answers 0 for text that is no number, so a mistyped port also ends up as the default.
    if (m_porta == 0) m_porta = 3306;
    m_banco = contaWeb(conf, "VORLEN_WEB_DATABASE", "banco", QStringLiteral("evorlen"));
    m_usuario = contaWeb(conf, "VORLEN_WEB_USER", "usuario");
    m_senha = contaWeb(conf, "VORLEN_WEB_PASSWORD", "senha");
    // This holds for a password from the environment too. One that cannot be deciphered becomes
    // empty.
    if (m_senha.startsWith(QLatin1Char('~'))) m_senha = vk::os::decryptSecret(m_senha).value_or(QString());

    // The prefix goes straight into table names, which literal() does not cover, so just the
    // digits are kept.
    m_prefixo = SoNumeros(ajuste("recWeb_cnpj_principa"));
    // Store numbers are whole numbers ("0" before the digits: an empty setting is store 0).
    m_loja = (QStringLiteral("0") + SoNumeros(ajuste("recWeb_nro_loja"))).toInt();

    using vk::db::FieldType;
    // SelcionarContas finds these fields by name, so a renamed field must change there as well.
    tblContas.addField(QStringLiteral("loja"), FieldType::Integer);
    tblContas.addField(QStringLiteral("vlrVencer"), FieldType::Float);
    tblContas.addField(QStringLiteral("vlrVencido"), FieldType::Float);
    tblContas.addField(QStringLiteral("vlrCredito"), FieldType::Float);
    tblContas.addField(QStringLiteral("pVenc"), FieldType::Date);
    tblContas.addField(QStringLiteral("uVenc"), FieldType::Date);
    tblContas.addField(QStringLiteral("ap_loja"), FieldType::String, 30);
    tblContas.CreateDataSet();
}

TFrmReceberLancaWeb::~TFrmReceberLancaWeb()
{
    DisConectBanco();
    if (FrmReceberLancaWeb == this) FrmReceberLancaWeb = nullptr;
}

bool TFrmReceberLancaWeb::ConectBanco()
{
    DisConectBanco();
    // No server configured: there is nothing to connect to (an empty host would mean this
    // machine to the client library).
    if (!m_host.isEmpty()) {
        m_mysql = mysql_init(nullptr);
        if (m_mysql) {
            const unsigned espera = 10;
            // Options have to be set between mysql_init and mysql_real_connect; the wait is in
            // seconds.
            mysql_options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &espera);
            mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
            // No database is named here: selecionaBanco picks it before each statement.
            if (mysql_real_connect(m_mysql, m_host.toUtf8().constData(), m_usuario.toUtf8().constData(),
                                   m_senha.toUtf8().constData(), nullptr, m_porta, nullptr, 0))
                return true;
            // The handle must be closed even when connecting failed, and the null keeps
            // conectado() false.
            mysql_close(m_mysql);
            m_mysql = nullptr;
        }
    }
    vk::ui::ShowMessage(QString::fromUtf8(kMsgSemConexao));
    return false;
}

bool TFrmReceberLancaWeb::selecionaBanco()
{
    // The null test also guards both statement routines, which call this before they use the
    // handle.
    return m_mysql && mysql_select_db(m_mysql, m_banco.toUtf8().constData()) == 0;
}

void TFrmReceberLancaWeb::liberaResultado()
{
    // m_linha points into the memory of m_resultado, so the two are reset together.
    if (m_resultado) mysql_free_result(m_resultado);
    m_resultado = nullptr;
    m_linha = nullptr;
    m_linhas = 0;
}

bool TFrmReceberLancaWeb::selectFile(const QString& sql)
{
    liberaResultado();
    m_ultimoSql = sql;
    if (!selecionaBanco()) return false;
    const QByteArray texto = sql.toUtf8();
    // A statement that fails reads as finding no row.
    if (mysql_real_query(m_mysql, texto.constData(), texto.size()) != 0) return false;
    // Brings all rows to the client, so the count is known at once. It is null for a statement
    // without a result set.
    m_resultado = mysql_store_result(m_mysql);
    if (!m_resultado) return false;
    m_linhas = int(mysql_num_rows(m_resultado));
    // The first row is already fetched on return, so a caller must use it before fetching the
    // next.
    m_linha = mysql_fetch_row(m_resultado);
    return m_linha != nullptr;
}

bool TFrmReceberLancaWeb::ExecutaComando(const QString& sql)
{
    liberaResultado();
    m_ultimoSql = sql;
    if (!selecionaBanco()) return true;
    const QByteArray texto = sql.toUtf8();
    if (mysql_real_query(m_mysql, texto.constData(), texto.size()) == 0) {
        // A statement that returns rows must have them read before the next one.
        if (MYSQL_RES* r = mysql_store_result(m_mysql)) mysql_free_result(r);
    }
    return true;
}

void TFrmReceberLancaWeb::DisConectBanco()
{
    liberaResultado();
    if (m_mysql) mysql_close(m_mysql);
    m_mysql = nullptr;
}

QString TFrmReceberLancaWeb::campo(int coluna) const
{
    // A NULL column, a column out of range and no current row all read as empty text; a caller
    // cannot tell them apart.
    if (!m_linha || !m_resultado || coluna < 0 || coluna >= int(mysql_num_fields(m_resultado)) || !m_linha[coluna])
        return {};
    return QString::fromUtf8(m_linha[coluna]);
}

QString TFrmReceberLancaWeb::literal(const QString& texto) const
{
    const QByteArray t = texto.toUtf8();
    // The client library asks for this size: each byte may grow to two, plus the closing zero,
    // which n leaves out.
    QByteArray saida(t.size() * 2 + 1, '\0');
    unsigned long n = 0;
    if (m_mysql) {
        n = mysql_real_escape_string(m_mysql, saida.data(), t.constData(), t.size());
    } else {
        // Without a connection there is no character set to escape by, so backslashes and quotes
        // are doubled here: O'Neil becomes O''Neil.
        QByteArray dobrado = t;
        dobrado.replace('\\', "\\\\").replace('\'', "''");
        return QString::fromUtf8(dobrado);
    }
    saida.truncate(int(n));
    return QString::fromUtf8(saida);
}

bool TFrmReceberLancaWeb::SelcionarContas(const QString& documento)
{
    tblContas.EmptyDataSet();
    const QString p = m_prefixo;
    // The three values go in through one arg call, so a "%1" inside the document text is not
    // replaced in turn. The left join keeps a balance whose store has no row in the store table;
    // its name is then empty.
    const QString sql =
        QStringLiteral("select c.id_loj, c.sal_vencer, c.sal_vencido, c.sal_credor, c.primeiro_vencimento, "
                       "c.ultimo_vencimento, l.ape_loj from %1_conta c left join %1_loja l on c.id_loj = l.id_loj "
                       "where c.cnpj_cpf='%2' and c.id_loj<>%3 and (c.sal_vencer>0 or c.sal_vencido>0 or c.sal_credor>0)")
            .arg(p, literal(documento), QString::number(m_loja));
    if (!selectFile(sql)) return false;
    do {
        tblContas.Append();
        tblContas.FieldByName(QStringLiteral("loja")).setValue((QStringLiteral("0") + SoNumeros(campo(0))).toInt());
        tblContas.FieldByName(QStringLiteral("vlrVencer")).setValue(valorRemoto(campo(1)));
        tblContas.FieldByName(QStringLiteral("vlrVencido")).setValue(valorRemoto(campo(2)));
        tblContas.FieldByName(QStringLiteral("vlrCredito")).setValue(valorRemoto(campo(3)));
        const QDate p1 = dataRemota(campo(4)), p2 = dataRemota(campo(5));
        tblContas.FieldByName(QStringLiteral("pVenc")).setValue(p1.isValid() ? QVariant(p1) : QVariant());
        tblContas.FieldByName(QStringLiteral("uVenc")).setValue(p2.isValid() ? QVariant(p2) : QVariant());
        tblContas.FieldByName(QStringLiteral("ap_loja")).setValue(campo(6).left(30));
        tblContas.Post();
        // selectFile fetched the first row, hence the test at the end of the loop. Afterwards
        // m_linha is null and campo() answers empty.
        m_linha = mysql_fetch_row(m_resultado);
    } while (m_linha);
    return !tblContas.IsEmpty();
}
