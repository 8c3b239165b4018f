/*
 * Talks to the MySQL server shared by the network of stores and reads what a customer owes or has
 * in credit at the other stores. The account comes from environment variables or settings;
 * ConectBanco must succeed before statements can run. executa sends each statement, selectFile
 * stores its rows and stands on the first, and campo and proximaLinha read them. One result is
 * held at a time and the next statement frees it. Failures pass through guardaFalha, which keeps
 * the server's text and turns the error code into a message for the user.
 */
#include "ConexaoLojasRede.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/ConfigRegrasVendas.h>
#include <data/Contexto.h>

#include <errmsg.h>
#include <mysql.h>

namespace vk::rede {

namespace {

// The variable when set (tests), else the setting.
QString contaWeb(ConfigGeralStore& config, const char* variavel, const char* chave)
{
    // An empty variable counts as unset. A value from the environment is used as it stands, while
    // the setting is trimmed.
    const QByteArray v = qgetenv(variavel);
    if (!v.isEmpty()) return QString::fromUtf8(v);
    return config.Busca_Valor_Referencia(QLatin1String(chave)).trimmed();
}

} // namespace

ContaRede contaDaConfiguracao(const Contexto& ctx)
{
    ConfigGeralStore& config = ctx.configuracao();
    ContaRede c;
    c.host = contaWeb(config, "VORLEN_WEB_HOST", "recWeb_servidor");
    // toUInt gives 0 for empty or non-numeric text, so both end at the default port 3306.
    c.porta = contaWeb(config, "VORLEN_WEB_PORT", "recWeb_porta").toUInt();
    if (c.porta == 0) c.porta = 3306;
    c.banco = contaWeb(config, "VORLEN_WEB_DATABASE", "recWeb_banco");
    c.usuario = contaWeb(config, "VORLEN_WEB_USER", "recWeb_usuario");
    const QByteArray senha = qgetenv("VORLEN_WEB_PASSWORD");
    // The password does not go through contaWeb because its stored form is read by tokenGuardado,
    // but the variable still wins over it.
    c.senha = !senha.isEmpty() ? QString::fromUtf8(senha) : vk::config::regras::tokenGuardado(ctx, QLatin1String(kChaveSenha));
    // The setting is a negative one: "yes" turns TLS off, so the answer is inverted here.
    c.tls = !config.BuscaSimNao(QLatin1String(kChaveSemTls));
    return c;
}

// Turns an error code into text the user can act on. conectando tells a failure to open the
// connection from one in a later statement, and the same code can read differently in the two
// cases.
QString motivoFalha(unsigned codigo, const QString& texto, const ContaRede& conta, bool conectando)
{
    static const QString onde =
        QString::fromUtf8("em Gerência > Configurações gerais, aba \"Integração WEB - Contas a receber e Estoque\"");
    const QString servidor = QLatin1Char('"') + conta.host + QLatin1Char('"');
    // Over TLS a connection cut after it was made (the server stopped, the line dropped) comes as
    // a TLS read or write error: it is the lost connection, not a failed handshake.
    if (codigo == CR_SSL_CONNECTION_ERROR && !conectando) codigo = CR_SERVER_LOST;
    // Client library codes (CR_) and server codes share this switch because their number ranges do
    // not overlap. The server codes are plain numbers since errmsg.h only names the client ones.
    switch (codigo) {
    // Reached only while connecting; in a later statement this code has already been turned into
    // CR_SERVER_LOST above.
    case CR_SSL_CONNECTION_ERROR:
        // The client library tells these apart only by its text.
        if (texto.contains(QLatin1String("does not support"), Qt::CaseInsensitive))
            return QString::fromUtf8("O servidor da rede %1 não oferece conexão segura (TLS), e a senha e os dados dos clientes não "
                                     "são enviados sem ela. Peça ao responsável pelo servidor da rede que habilite o TLS.")
                .arg(servidor);
        // Must come before the plain "certificate" test, which this text also matches. Swapped, a
        // wrong host name would be reported as an untrusted authority.
        if (texto.contains(QLatin1String("Validation of SSL server certificate failed"), Qt::CaseInsensitive))
            return QString::fromUtf8("O certificado do servidor da rede não é do nome %1 informado na configuração, e a conexão foi "
                                     "recusada. Confira o \"Servidor do banco WEB\" %2; se estiver certo, peça ao responsável pelo "
                                     "servidor da rede um certificado com esse nome.")
                .arg(servidor, onde);
        if (texto.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
            return QString::fromUtf8("O certificado do servidor da rede %1 não é de uma autoridade confiável, e a conexão foi recusada "
                                     "para proteger a senha e os dados. Peça ao responsável pelo servidor da rede que instale um "
                                     "certificado válido.")
                .arg(servidor);
        return QString::fromUtf8("Não foi possível estabelecer a conexão segura (TLS) com o servidor da rede %1. Tente de novo mais "
                                 "tarde; se persistir, avise o responsável pelo servidor da rede.")
            .arg(servidor);
    case 1045: // ER_ACCESS_DENIED_ERROR
        return QString::fromUtf8("O servidor da rede recusou o usuário \"%1\" ou a senha. Confira o \"Usuário\" e a \"Senha\" %2.")
            .arg(conta.usuario, onde);
    // These two come from selecting the database in executa, since ConectBanco connects without
    // naming one. A wrong database name therefore shows up at the first statement.
    case 1044: // ER_DBACCESS_DENIED_ERROR
    case 1049: // ER_BAD_DB_ERROR
        return QString::fromUtf8("O banco \"%1\" não existe no servidor da rede ou o usuário não tem acesso a ele. Confira o banco %2, "
                                 "ou peça ao responsável pelo servidor da rede que dê o acesso.")
            .arg(conta.banco, onde);
    case CR_UNKNOWN_HOST:
        return QString::fromUtf8("O servidor da rede %1 não foi encontrado. Confira o \"Servidor do banco WEB\" %2 e a conexão com a "
                                 "internet.")
            .arg(servidor, onde);
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
        // The chained arg calls fill the lowest marker left each time, so their order must follow
        // %1, %2, %3.
        return QString::fromUtf8("O servidor da rede %1 não aceitou conexão na porta %2. Confira o servidor e a porta %3 e a conexão "
                                 "com a internet; o servidor pode estar fora do ar: tente de novo mais tarde.")
            .arg(servidor)
            .arg(conta.porta)
            .arg(onde);
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
        return conectando ? QString::fromUtf8("O servidor da rede %1 não respondeu a tempo. Confira a conexão com a internet e tente de "
                                              "novo mais tarde.")
                                .arg(servidor)
                          : QString::fromUtf8("A conexão com o servidor da rede caiu ou ele não respondeu a tempo. Confira a conexão "
                                              "com a internet e tente de novo.");
    case 1146: // ER_NO_SUCH_TABLE
        return QString::fromUtf8("uma tabela da rede não existe no servidor. Confira o \"CNPJ Principal\" %1; se estiver certo, peça "
                                 "ao responsável pelo servidor da rede que crie as tabelas.")
            .arg(onde);
    case 1054: // ER_BAD_FIELD_ERROR
        return QString::fromUtf8("uma coluna esperada não existe na tabela do servidor da rede. Peça ao responsável pelo servidor da "
                                 "rede que atualize as tabelas.");
    case 1406: // ER_DATA_TOO_LONG
    case 1264: // ER_WARN_DATA_OUT_OF_RANGE
    case 1366: // ER_TRUNCATED_WRONG_VALUE_FOR_FIELD
        return QString::fromUtf8("um valor não cabe na coluna do servidor da rede. Corrija o cadastro desta linha ou peça ao "
                                 "responsável pelo servidor da rede que aumente a coluna.");
    case 1142: // ER_TABLEACCESS_DENIED_ERROR
        return QString::fromUtf8("o usuário da rede não tem permissão de gravar nesta tabela. Peça ao responsável pelo servidor da rede "
                                 "que dê a permissão.");
    // The code is shown to the user here because no specific advice fits it.
    default:
        return conectando ? QString::fromUtf8("O servidor da rede %1 recusou a conexão (erro %2). Tente de novo mais tarde; se persistir, "
                                              "avise o responsável pelo servidor da rede.")
                                .arg(servidor)
                                .arg(codigo)
                          : QString::fromUtf8("o servidor da rede recusou o comando (erro %1). Se persistir, avise o responsável pelo "
                                              "servidor da rede.")
                                .arg(codigo);
    }
}

// Empty or unreadable text gives a default Decimal instead of an error. A NULL amount takes this
// path too, because campo returns it as an empty string.
vk::Decimal valorRemoto(const QString& texto)
{
    return vk::Decimal::fromString(texto.trimmed()).value_or(vk::Decimal());
}

} // namespace vk::rede

namespace {

// 'AAAA-MM-DD' as a date; none for the zero date or an empty value.
QDate dataRemota(const QString& texto)
{
    // Keeps the date part of a date-time: "2024-03-15 10:20:00" becomes "15/03/2024" and is parsed
    // from that. Other text that is not a date gives an invalid QDate.
    const QString t = texto.left(10);
    if (t.size() < 10) return {};
    const QString dma = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    if (dma == QLatin1String("00/00/0000")) return {};
    return QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
}

// Gets the raw code from guardaFalha, before motivoFalha rewrites the TLS one, so
// CR_SSL_CONNECTION_ERROR has to be listed here as well.
bool perdida(unsigned codigo)
{
    // Over TLS a server gone is also a failed TLS read or write.
    return codigo == CR_SERVER_GONE_ERROR || codigo == CR_SERVER_LOST || codigo == CR_CONNECTION_ERROR
           || codigo == CR_CONN_HOST_ERROR || codigo == CR_SSL_CONNECTION_ERROR || codigo == CR_ERR_NET_READ
           || codigo == CR_ERR_NET_WRITE;
}

} // namespace

// Settings are read once, so an existing object does not see later changes to them. The fields of
// tblContas are declared before CreateDataSet, and SelcionarContas fills them by these names.
TConexaoLojasRede::TConexaoLojasRede(const Contexto& ctx)
{
    m_conta = vk::rede::contaDaConfiguracao(ctx);
    ConfigGeralStore& config = ctx.configuracao();
    // The prefix goes unquoted into the table names of SelcionarContas, where literal cannot be
    // used, so it is reduced with SoNumeros first.
    m_prefixo = SoNumeros(config.Busca_Valor_Referencia(QStringLiteral("recWeb_cnpj_principa")));
    // Store numbers are whole numbers ("0" before the digits: an empty setting is store 0).
    m_loja = (QStringLiteral("0") + SoNumeros(config.Busca_Valor_Referencia(QStringLiteral("recWeb_nro_loja")))).toInt();

    using vk::db::FieldType;
    tblContas.addField(QStringLiteral("loja"), FieldType::Integer);
    tblContas.addField(QStringLiteral("vlrVencer"), FieldType::Numeric, 15, 2);
    tblContas.addField(QStringLiteral("vlrVencido"), FieldType::Numeric, 15, 2);
    tblContas.addField(QStringLiteral("vlrCredito"), FieldType::Numeric, 15, 2);
    tblContas.addField(QStringLiteral("pVenc"), FieldType::Date);
    tblContas.addField(QStringLiteral("uVenc"), FieldType::Date);
    tblContas.addField(QStringLiteral("ap_loja"), FieldType::String, 30);
    tblContas.CreateDataSet();
}

// Takes a ready account for connecting and running statements. The prefix, the store number and
// the tblContas fields that SelcionarContas works with are set up in the other constructor.
TConexaoLojasRede::TConexaoLojasRede(vk::rede::ContaRede conta) : m_conta(std::move(conta)) {}

TConexaoLojasRede::~TConexaoLojasRede()
{
    DisConectBanco();
}

// Drops any open connection first, so calling it again reconnects. On failure the handle stays
// null, m_erro holds the reason, and later statements are refused by executa.
bool TConexaoLojasRede::ConectBanco()
{
    DisConectBanco();
    m_falhou = false;
    m_perdida = false;
    m_erro.clear();
    m_erroServidor.clear();
    // No server configured: there is nothing to connect to (an empty host would mean this
    // machine to the client library).
    if (m_conta.host.isEmpty()) {
        m_erro = QString::fromUtf8("Não há servidor da rede configurado. Informe o \"Servidor do banco WEB\" em Gerência > "
                                   "Configurações gerais, aba \"Integração WEB - Contas a receber e Estoque\".");
        return false;
    }
    // The handle must exist before options can be set, and the options below must be set before
    // mysql_real_connect to take effect on it.
    m_mysql = mysql_init(nullptr);
    if (!m_mysql) {
        m_erro = QString::fromUtf8("O cliente do banco da rede não pôde ser iniciado (memória insuficiente). Feche outros programas "
                                   "e tente de novo.");
        return false;
    }
    // Always over the network: a server named "localhost" is reached (and its certificate
    // checked) like any other, never through a local socket.
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m_mysql, MYSQL_OPT_PROTOCOL, &tcp);
    // No result may take more than this in one packet: a row beyond it fails the statement.
    const unsigned long pacote = 16UL * 1024 * 1024;
    mysql_options(m_mysql, MYSQL_OPT_MAX_ALLOWED_PACKET, &pacote);
    // Ten seconds for connecting and for each network read or write. The read limit also covers
    // waiting for an answer, so a slow statement can end as a lost connection.
    const unsigned espera = 10;
    mysql_options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &espera);
    mysql_options(m_mysql, MYSQL_OPT_READ_TIMEOUT, &espera);
    mysql_options(m_mysql, MYSQL_OPT_WRITE_TIMEOUT, &espera);
    // Matches the toUtf8 and fromUtf8 conversions used for statements and values, and gives
    // mysql_real_escape_string the right character set.
    mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Customers' names, documents and balances, and the account: TLS with the server checked.
    const QByteArray ca = qgetenv("VORLEN_MYSQL_CA_FILE");
    if (m_conta.tls) {
        // Enforcing makes the connection fail when the server offers no TLS, instead of going on
        // in plain text. The CA file variable matters only in this branch; without it the
        // library's own trust settings apply.
        const my_bool sim = 1;
        mysql_options(m_mysql, MYSQL_OPT_SSL_ENFORCE, &sim);
        mysql_options(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &sim);
        if (!ca.isEmpty()) mysql_options(m_mysql, MYSQL_OPT_SSL_CA, ca.constData());
    } else {
        const my_bool nao = 0;
        mysql_options(m_mysql, MYSQL_OPT_SSL_ENFORCE, &nao);
        mysql_options(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &nao);
    }
    // No database is passed, as executa selects it for every statement. The temporary byte arrays
    // live until the whole call ends, so their pointers stay valid during it.
    if (mysql_real_connect(m_mysql, m_conta.host.toUtf8().constData(), m_conta.usuario.toUtf8().constData(),
                           m_conta.senha.toUtf8().constData(), nullptr, m_conta.porta, nullptr, 0))
        return true;
    // Must run before mysql_close, because the error code and text are read from the handle.
    guardaFalha(true);
    mysql_close(m_mysql);
    m_mysql = nullptr;
    return false;
}

// Needs a live handle. A failed connect never counts as a lost connection, so m_perdida is set
// only for statements. m_falhou is left to the callers.
void TConexaoLojasRede::guardaFalha(bool conectando)
{
    const unsigned codigo = mysql_errno(m_mysql);
    m_erroServidor = QString::fromUtf8(mysql_error(m_mysql));
    m_erro = vk::rede::motivoFalha(codigo, m_erroServidor, m_conta, conectando);
    m_perdida = !conectando && perdida(codigo);
}

// The general message comes first and the specific reason, if there is one, follows on its own
// line.
QString TConexaoLojasRede::mensagemSemConexao() const
{
    return m_erro.isEmpty() ? QString::fromUtf8(kMsgSemConexao) : QString::fromUtf8(kMsgSemConexao) + QStringLiteral(".\r\n") + m_erro;
}

// m_linha points into the stored result, so it must be cleared together with it or campo would
// read freed memory.
void TConexaoLojasRede::liberaResultado()
{
    if (m_resultado) mysql_free_result(m_resultado);
    m_resultado = nullptr;
    m_linha = nullptr;
    m_linhas = 0;
}

// Common path of selectFile and ExecutaComando. It frees the previous result and clears the last
// error before sending. m_perdida is not cleared on entry: it changes on a failure here or in
// ConectBanco.
bool TConexaoLojasRede::executa(const QString& sql)
{
    liberaResultado();
    m_falhou = false;
    m_erro.clear();
    m_erroServidor.clear();
    if (!m_mysql) {
        // Having no handle is treated as a lost connection. guardaFalha cannot be used here, since
        // it reads the error from the handle.
        m_falhou = m_perdida = true;
        m_erro = QString::fromUtf8(kMsgSemConexao);
        return false;
    }
    const QByteArray texto = sql.toUtf8();
    // The database is selected before every statement.
    if (mysql_select_db(m_mysql, m_conta.banco.toUtf8().constData()) != 0
        || mysql_real_query(m_mysql, texto.constData(), texto.size()) != 0) {
        // If the database cannot be selected, the statement is not sent. Either failure leaves its
        // code on the handle for guardaFalha.
        m_falhou = true;
        guardaFalha(false);
        return false;
    }
    return true;
}

// Returns true only when there is a first row, which is then already loaded. False means either no
// rows or an error, and m_falhou tells the two apart.
bool TConexaoLojasRede::selectFile(const QString& sql)
{
    if (!executa(sql)) return false;
    m_resultado = mysql_store_result(m_mysql);
    // A null result counts as a failure, so this method is only for statements that return rows;
    // others belong in ExecutaComando.
    if (!m_resultado) {
        m_falhou = true;
        guardaFalha(false);
        return false;
    }
    // The whole result has been copied to the client, so the row count is known before any row is
    // read.
    m_linhas = int(mysql_num_rows(m_resultado));
    m_linha = mysql_fetch_row(m_resultado);
    return m_linha != nullptr;
}

// After the last row m_linha becomes null, so campo then returns empty text and not the values of
// the previous row.
bool TConexaoLojasRede::proximaLinha()
{
    if (!m_resultado) return false;
    m_linha = mysql_fetch_row(m_resultado);
    return m_linha != nullptr;
}

// For statements whose rows are not wanted. It leaves no current result, so campo returns empty
// text afterwards.
bool TConexaoLojasRede::ExecutaComando(const QString& sql)
{
    if (!executa(sql)) return false;
    // A statement that returns rows must have them read before the next one.
    if (MYSQL_RES* r = mysql_store_result(m_mysql)) mysql_free_result(r);
    return true;
}

// Can be called repeatedly, since both pointers are cleared; ConectBanco and the destructor rely
// on that. The last error text is kept, so a message can still be built after closing.
void TConexaoLojasRede::DisConectBanco()
{
    liberaResultado();
    if (m_mysql) mysql_close(m_mysql);
    m_mysql = nullptr;
}

// A missing row, a column out of range and SQL NULL all read as empty text. Use campoNulo where
// NULL must be told from an empty value.
QString TConexaoLojasRede::campo(int coluna) const
{
    if (!m_linha || !m_resultado || coluna < 0 || coluna >= int(mysql_num_fields(m_resultado)) || !m_linha[coluna])
        return {};
    return QString::fromUtf8(m_linha[coluna]);
}

namespace {
// When two columns share a name the first one wins. A name not found gives -1, which campo(int)
// turns into empty text.
int indice(st_mysql_res* r, const QString& nome)
{
    if (!r) return -1;
    const unsigned n = mysql_num_fields(r);
    const MYSQL_FIELD* f = mysql_fetch_fields(r);
    for (unsigned i = 0; i < n; ++i)
        if (nome.compare(QString::fromUtf8(f[i].name), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
} // namespace

QString TConexaoLojasRede::campo(const QString& nome) const
{
    return campo(indice(m_resultado, nome));
}

// No current row and an unknown column name also count as null.
bool TConexaoLojasRede::campoNulo(const QString& nome) const
{
    const int i = indice(m_resultado, nome);
    return !m_linha || i < 0 || !m_linha[i];
}

// Returns the value already wrapped in single quotes, so the SQL around it must not add its own.
QString TConexaoLojasRede::literal(const QString& texto) const
{
    const QByteArray t = texto.toUtf8();
    // Escaping by the library needs a handle. Without one, backslashes and quotes are doubled by
    // hand: D'Avila becomes 'D''Avila'. executa refuses to send anything in that state.
    if (!m_mysql) {
        QByteArray dobrado = t;
        dobrado.replace('\\', "\\\\").replace('\'', "''");
        return QLatin1Char('\'') + QString::fromUtf8(dobrado) + QLatin1Char('\'');
    }
    // The worst case escapes every byte and adds a terminator: the 7 bytes of D'Avila reserve 15.
    // The returned length excludes the terminator, and the buffer is cut to it.
    QByteArray saida(t.size() * 2 + 1, '\0');
    const unsigned long n = mysql_real_escape_string(m_mysql, saida.data(), t.constData(), t.size());
    saida.truncate(int(n));
    return QLatin1Char('\'') + QString::fromUtf8(saida) + QLatin1Char('\'');
}

// Loads into tblContas the balances a customer document has at the other stores, leaving out this
// store and rows with no positive amount. The table is emptied first, so after a failed query it
// holds no rows from an earlier customer. False means nothing found or an error; m_falhou
// separates them.
bool TConexaoLojasRede::SelcionarContas(const QString& documento)
{
    tblContas.EmptyDataSet();
    // The left join keeps a balance whose store is not in the store table, and its ap_loja is then
    // empty. The arg call with three values fills all markers at once, so a "%3" inside the
    // document text is not replaced.
    const QString sql =
        QStringLiteral("select c.id_loj, c.sal_vencer, c.sal_vencido, c.sal_credor, c.primeiro_vencimento, "
                       "c.ultimo_vencimento, l.ape_loj from %1_conta c left join %1_loja l on c.id_loj = l.id_loj "
                       "where c.cnpj_cpf=%2 and c.id_loj<>%3 and (c.sal_vencer>0 or c.sal_vencido>0 or c.sal_credor>0)")
            .arg(m_prefixo, literal(documento), QString::number(m_loja));
    if (!selectFile(sql)) return false;
    // The test comes at the end because selectFile has already loaded the first row; calling
    // proximaLinha first would skip it.
    do {
        tblContas.Append();
        // campo(0) to campo(6) follow the order of the select list, so a column added in the
        // middle shifts the numbers below.
        tblContas.FieldByName(QStringLiteral("loja")).setValue((QStringLiteral("0") + SoNumeros(campo(0))).toInt());
        // Each amount exactly as the server wrote it, sign included.
        tblContas.FieldByName(QStringLiteral("vlrVencer")).setValue(QVariant::fromValue(vk::rede::valorRemoto(campo(1))));
        tblContas.FieldByName(QStringLiteral("vlrVencido")).setValue(QVariant::fromValue(vk::rede::valorRemoto(campo(2))));
        tblContas.FieldByName(QStringLiteral("vlrCredito")).setValue(QVariant::fromValue(vk::rede::valorRemoto(campo(3))));
        const QDate p1 = dataRemota(campo(4)), p2 = dataRemota(campo(5));
        // A zero, missing or unreadable date is stored as null and not as an invalid QDate.
        tblContas.FieldByName(QStringLiteral("pVenc")).setValue(p1.isValid() ? QVariant(p1) : QVariant());
        tblContas.FieldByName(QStringLiteral("uVenc")).setValue(p2.isValid() ? QVariant(p2) : QVariant());
        // Cut to the 30 characters declared for the field in the constructor.
        tblContas.FieldByName(QStringLiteral("ap_loja")).setValue(campo(6).left(30));
        tblContas.Post();
    } while (proximaLinha());
    return !tblContas.IsEmpty();
}
