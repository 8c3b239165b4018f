// The NFS-e posting against a local HTTP server standing in for the service's proxy script: the
// queries as the server received them (keys in order, values encoded), the replies read by
// position, the waits while the service is processing, the PDF saved whole where the invoice
// list opens it (or not at all), and the token kept out of the trace, the messages and the log.
#include "integration/nfse/frmVendasPostUrl.h"
#include "integration/nfse/rules/EnvioNfse.h"

#include "data/ConfigRegrasVendas.h"
#include "platform/os/Drives.h"
#include "sales/invoices/EmissaoNota.h"
#include "sales/invoices/frmVendasBDv40_v2.h"
#include "tests/support/BusinessFixture.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace vk::test;

namespace {

const QString kToken = QStringLiteral("tok&en/segredo=42");
const QString kScript = QStringLiteral("api-numerama-nfse.php");
QStringList g_log;

void capturaLog(QtMsgType, const QMessageLogContext&, const QString& m) { g_log << m; }

// The pairs of a query in order, split at the first "=" (values still encoded).
QList<QPair<QString, QString>> pares(const QString& pedido)
{
    QList<QPair<QString, QString>> r;
    const QString q = pedido.mid(pedido.indexOf(u'?') + 1);
    for (const QString& p : q.split(u'&')) {
        const qsizetype i = p.indexOf(u'=');
        r.append({p.left(i), i < 0 ? QString() : p.mid(i + 1)});
    }
    return r;
}
QString valorDe(const QString& pedido, const QString& chave)
{
    for (const auto& [k, v] : pares(pedido))
        if (k == chave) return v;
    return QStringLiteral("<ausente>");
}

class Nfse : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_peer.ok()) << m_peer.error().toStdString();
        ASSERT_TRUE(m_prog.isValid());
        m_progAntes = vk::os::programFolder();
        vk::os::setProgramFolder(m_prog.path());
        receber->dtmConectBanco(true);
        vk::config::regras::gravaTokenCifrado(contexto(), QStringLiteral("edtTokenNfseNumerama"), kToken);
        contexto().configuracao().Grava_Valor_ReferenciaMemo(QLatin1String(vk::nfse::kChaveScript), m_peer.base() + kScript + u'?');
        contexto().configuracao().Grava_Valor_ReferenciaMemo(QLatin1String(vk::nfse::kChavePastaPdf), m_peer.base() + QStringLiteral("pdf"));
        ajuste(QStringLiteral("verCodNumerama"), QStringLiteral("NAO"));
        cliente(7, QStringLiteral("F"), QStringLiteral("123.456.789-09"), QStringLiteral("(54) 99988-7766"));
        produto(1, 0, QStringLiteral("T"));
        produto(2, 0, QStringLiteral("T"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET ID_PRO_NUMERAMA = 500 + COD_RED"));
        TfrmVendasPostUrl::relogio = [this] { return m_relogio += 1000; };
        TfrmVendasBDv40_v2::abreArquivo = [this](const QString& arquivo) {
            m_abertos << arquivo;
            return true;
        };
        g_log.clear();
        m_handlerAntes = qInstallMessageHandler(capturaLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_handlerAntes);
        TfrmVendasPostUrl::relogio = nullptr;
        TfrmVendasPostUrl::aoEsperar = nullptr;
        TfrmVendasBDv40_v2::abreArquivo = nullptr;
        vk::os::setProgramFolder(m_progAntes);
        BusinessFixture::TearDown();
    }
    void cliente(int codigo, const QString& tipo, const QString& doc, const QString& fone, const QString& celular = QString())
    {
        rec(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = :c"), {{QStringLiteral("c"), codigo}});
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, IE, FONE1, CELULAR, CIDADE, UF, ENDERECO, BAIRRO, CEP, "
                           "EMAIL, EMAIL2) VALUES (:c, :n, :t, :cpf, :cnpj, '123', :f, :cel, :cid, 'RS', 'Rua A, 10', 'Centro', "
                           "'99010-000', '', 'Cliente@Exemplo.com')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QString::fromUtf8("José Ávila")}, {QStringLiteral("t"), tipo},
             {QStringLiteral("cpf"), tipo == QLatin1String("J") ? QString() : doc}, {QStringLiteral("cnpj"), tipo == QLatin1String("J") ? doc : QString()},
             {QStringLiteral("f"), fone}, {QStringLiteral("cel"), celular}, {QStringLiteral("cid"), QString::fromUtf8("Passo Fundo")}});
    }
    // An invoice of customer 7 with items (product, quantity, subtotal) and instalments.
    void nota(int nroVen, const QString& total, const QList<std::tuple<int, QString, QString>>& itens, const QStringList& parcelas = {})
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, VLR_TOTAL, COD_EMP, COD_EXPORT) VALUES (:v, 7, :t, 1, '17')"),
            {{QStringLiteral("v"), nroVen}, {QStringLiteral("t"), total}});
        sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, COD_CLI, OBS_GERAL, ESPECIE) VALUES (:v, 7, :o, '1')"),
            {{QStringLiteral("v"), nroVen}, {QStringLiteral("o"), QString::fromUtf8("Serviço prestado")}});
        int n = 0;
        for (const auto& [mer, qtd, sub] : itens)
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_TOTAL, SUB_TOT, NRO_ITEM, CONTROL) VALUES (:v, :m, :q, :s, :n, :n)"),
                {{QStringLiteral("v"), nroVen}, {QStringLiteral("m"), mer}, {QStringLiteral("q"), qtd}, {QStringLiteral("s"), sub}, {QStringLiteral("n"), ++n}});
        int p = 0;
        for (const QString& valor : parcelas)
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, TIPO_OP, NUMERO_OP, VLR_PAR, VLR_SALDO, DATA_EMI, DATA_VEN) "
                               "VALUES (7, :v, :p, 'NF', :v, :valor, :valor, '2026-12-01', :d)"),
                {{QStringLiteral("v"), nroVen}, {QStringLiteral("p"), ++p}, {QStringLiteral("valor"), valor},
                 {QStringLiteral("d"), QDate(2027, 1, 10).addMonths(p - 1)}});
    }
    void respostas(const QByteArray& linhas) { m_peer.put(kScript + QStringLiteral(".respostas"), linhas); }
    QStringList vendas() const
    {
        QStringList r;
        for (const QString& p : m_peer.requests())
            if (p.contains(QStringLiteral("controlaPedido"))) r << p;
        return r;
    }
    QString pdf(int nroVen) const { return vk::notas::caminhoPdfNfse(m_prog.path(), QStringLiteral("12345678000190"), nroVen); }

    HttpPeer m_peer;
    QTemporaryDir m_prog;
    QString m_progAntes;
    qint64 m_relogio = 0;
    QStringList m_abertos;
    QtMessageHandler m_handlerAntes = nullptr;
};

const QByteArray kAceita = "{\"erro\":\"false\",\"mensagem\":\"ok\",\"arquivo\":\"nfse_55.pdf\",\"numero\":\"2026000000000123\",\"processando\":\"false\"}";

TEST_F(Nfse, CustomerQueryKeysAndForms)
{
    struct Caso {
        const char* tipo;
        const char* doc;
        const char* fone;
        const char* chave;      // the document's key
        const char* documento;  // its value as sent
        const char* foneEnviado;
    } casos[] = {
        {"F", "123.456.789-09", "(54) 99988-7766", "cpf", "123.456.789-09", "(54)%2099988-7766"},
        {"F", "111.111.111-11", "054 3311-2233", "cpf", "", "(54)%203311-2233"},
        {"F", "123.456.789-09", "012345678", "cpf", "123.456.789-09", "(00)%201234-5678"},
        {"F", "123.456.789-09", "912345678", "cpf", "123.456.789-09", "(00)%2091234-5678"},
        {"F", "123.456.789-09", "554933112233", "cpf", "123.456.789-09", "554933112233"},
        {"J", "12.345.678/0001-90", "3311-22", "cnpj", "12.345.678%2F0001-90", "(00)%203311-2200"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fone);
        cliente(7, QLatin1String(c.tipo), QLatin1String(c.doc), QLatin1String(c.fone));
        const std::optional<QString> q = vk::nfse::consultaPessoa(contexto(), 7, kToken);
        ASSERT_TRUE(q);
        const QString consulta = u'?' + *q;
        EXPECT_EQ(valorDe(consulta, QLatin1String(c.chave)), QLatin1String(c.documento));
        EXPECT_EQ(valorDe(consulta, QStringLiteral("fone")), QLatin1String(c.foneEnviado));
        EXPECT_EQ(valorDe(consulta, QStringLiteral("token")), QStringLiteral("tok%26en%2Fsegredo%3D42"));
    }
    QStringList chaves;
    for (const auto& kv : pares(u'?' + *vk::nfse::consultaPessoa(contexto(), 7, kToken))) chaves << kv.first;
    EXPECT_EQ(chaves.join(u','), QStringLiteral("tipoOperacao,token,id_externo,cidade,estado,grupo_pessoa,credito_pessoa,nome,razao_social,"
                                                "fantasia,tipo,cpf,cnpj,ie,cliente,funcionario,fornecedor,tecnico_agricola,transportador,"
                                                "vendedor,seguradora,produtor_rural,sexo,fone,fone2,endereco,cep,endereco_nro,bairro,email,ativo"));
    const QString q = u'?' + *vk::nfse::consultaPessoa(contexto(), 7, kToken);
    EXPECT_EQ(valorDe(q, QStringLiteral("razao_social")), QStringLiteral("JosE%20Avila"));
    EXPECT_EQ(valorDe(q, QStringLiteral("email")), QStringLiteral("cliente%40exemplo.com"));
    EXPECT_EQ(valorDe(q, QStringLiteral("cep")), QStringLiteral("99.010-000"));
    EXPECT_FALSE(vk::nfse::consultaPessoa(contexto(), 99, kToken));
}

TEST_F(Nfse, InvoicePaymentsItemsAndPdf)
{
    respostas(kAceita);
    m_peer.put(QStringLiteral("pdf/NFSE/12345678000190/nfse_55.pdf"), "%PDF-1.4 nota");
    nota(1, QStringLiteral("100.00"), {{1, QStringLiteral("2"), QStringLiteral("100.00")}});
    nota(2, QStringLiteral("100.50"), {{1, QStringLiteral("1"), QStringLiteral("60.50")}, {2, QStringLiteral("0"), QStringLiteral("40.00")}});
    nota(3, QStringLiteral("100.00"), {{1, QStringLiteral("3"), QStringLiteral("100.00")}},
         {QStringLiteral("33.33"), QStringLiteral("33.33"), QStringLiteral("33.34")});
    for (int v : {1, 2, 3}) {
        TfrmVendasPostUrl f(contexto());
        EXPECT_TRUE(f.Enviar_Pedido(QStringLiteral("NFSE"), v)) << v;
        EXPECT_EQ(f.retorno().numero, QStringLiteral("2026000000000123"));
        EXPECT_EQ(f.pdfSalvo(), pdf(v)) << m_peer.requests().join(u'\n').toStdString();
        QFile arquivo(pdf(v));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << v;
        EXPECT_EQ(arquivo.readAll(), QByteArray("%PDF-1.4 nota"));
        EXPECT_FALSE(f.memoTrace->toPlainText().contains(QStringLiteral("segredo"))) << "the trace masks the token";
        EXPECT_TRUE(f.memoTrace->toPlainText().contains(QStringLiteral("HttpGetBinary ---------------")));
    }
    const QStringList v = vendas();
    ASSERT_EQ(v.size(), 3) << m_peer.requests().join(u'\n').toStdString();
    // Paid at once: one unit above the total, the comma form.
    EXPECT_EQ(valorDe(v[0], QStringLiteral("formas_pagamento[0][tipo]")), QStringLiteral("VISTA"));
    EXPECT_EQ(valorDe(v[0], QStringLiteral("formas_pagamento[0][valor_pago]")), QStringLiteral("101"));
    EXPECT_EQ(valorDe(v[0], QStringLiteral("itens_cadastrados[0][vlr_unitario]")), QStringLiteral("50"));
    EXPECT_EQ(valorDe(v[0], QStringLiteral("itens_cadastrados[1][cod_importacao]")), QStringLiteral("<ausente>"));
    EXPECT_EQ(valorDe(v[1], QStringLiteral("formas_pagamento[0][valor_pago]")), QStringLiteral("101,5"));
    // Every item; a quantity 0 gives a unit value 0.
    EXPECT_EQ(valorDe(v[1], QStringLiteral("itens_cadastrados[0][cod_importacao]")), QStringLiteral("501"));
    EXPECT_EQ(valorDe(v[1], QStringLiteral("itens_cadastrados[0][vlr_total]")), QStringLiteral("60,5"));
    EXPECT_EQ(valorDe(v[1], QStringLiteral("itens_cadastrados[1][cod_importacao]")), QStringLiteral("502"));
    EXPECT_EQ(valorDe(v[1], QStringLiteral("itens_cadastrados[1][vlr_unitario]")), QStringLiteral("0"));
    // Instalments: their sum and one entry each, values with a point.
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][tipo]")), QStringLiteral("PRAZO"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][valor_pago]")), QStringLiteral("100"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][parcelas][0][valor]")), QStringLiteral("33.33"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][parcelas][2][valor]")), QStringLiteral("33.34"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][parcelas][2][nro_parcela]")), QStringLiteral("3"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][parcelas][0][data_vencimento]")), QStringLiteral("10/01/2027"));
    EXPECT_EQ(valorDe(v[2], QStringLiteral("formas_pagamento[0][parcelas][3][valor]")), QStringLiteral("<ausente>"));
    // The keys up to the items, in order.
    QStringList chaves;
    for (const auto& kv : pares(v[0])) chaves << kv.first;
    EXPECT_EQ(chaves.mid(0, 7).join(u','), QStringLiteral("tipoOperacao,token,tipo_documento,iss_retido,devolvePDF,cnpj_emitente,"
                                                          "itens_cadastrados[0][cod_importacao]"));
    EXPECT_TRUE(v[0].contains(QStringLiteral("&pessoa[]=&formas_pagamento[0][tipo]=VISTA")));
    EXPECT_EQ(valorDe(v[0], QStringLiteral("pedido[observacoes]")), QStringLiteral("Observacoes%3AServiCo%20prestado"));
    // The token reached no log.
    EXPECT_FALSE(g_log.join(u'\n').contains(QStringLiteral("segredo"))) << g_log.join(u'\n').toStdString();
}

TEST_F(Nfse, RepliesAndPdfNames)
{
    struct Caso {
        const char* nome;
        QByteArray resposta;
        bool ok;
        bool pdf;
        const char* mensagem;
    } casos[] = {
        {"already registered", "{erro:false,mensagem:Pedido com ID externo JA CADASTRADO,arquivo:nfse_55.pdf,numero:9,processando:false}", true, true, nullptr},
        {"refused", "{erro:TRUE,mensagem:CNPJ invalido,arquivo:,numero:,processando:false}", false, false, "CNPJ invalido"},
        {"no value", "sem formato", false, false, vk::nfse::kMsgRespostaEstranha},
        // An error page with HTTP 200, with or without the service's words in it: refused.
        {"error page", "<html><head><title>Erro</title></head><body><h1>Fatal error: erro:false, numero:7 in /var/www/api.php</h1></body></html>",
         false, false, vk::nfse::kMsgRespostaEstranha},
        {"warning before the reply", "<br /><b>Warning</b>: session_start(): {erro:false,mensagem:ok,arquivo:nfse_55.pdf,numero:9,processando:false}",
         false, false, vk::nfse::kMsgRespostaEstranha},
        {"empty body", "{}", false, false, vk::nfse::kMsgRespostaEstranha},
        // Accepted without the NFS-e's number: never marked printed.
        {"no number", "{erro:false,mensagem:ok,arquivo:nfse_55.pdf,numero:,processando:false}", false, false, vk::nfse::kMsgSemNumero},
        {"registered, no number", "{erro:false,mensagem:Pedido com ID externo ja cadastrado,arquivo:,numero: ,processando:false}", false, false,
         vk::nfse::kMsgSemNumero},
        {"file outside", "{erro:false,mensagem:ok,arquivo:../../x.pdf,numero:9,processando:false}", true, false, nullptr},
        {"pdf 404", "{erro:false,mensagem:ok,arquivo:falta.pdf,numero:9,processando:false}", true, false, nullptr},
    };
    m_peer.put(QStringLiteral("pdf/NFSE/12345678000190/nfse_55.pdf"), "%PDF-1.4 nota");
    m_peer.put(QStringLiteral("x.pdf"), "%PDF-1.4 fora");
    int nro = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++nro;
        nota(nro, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
        // The customer's reply is the first line; the invoice's the second.
        m_peer.put(kScript + QStringLiteral(".respostas"), "{erro:false,mensagem:ok,arquivo:,numero:,processando:false}\n" + c.resposta);
        ScriptedDialogs dialogos;
        if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem)).accept();
        TfrmVendasPostUrl f(contexto());
        EXPECT_EQ(f.Enviar_Pedido(QStringLiteral("NFSE"), nro), c.ok);
        EXPECT_EQ(QFile::exists(pdf(nro)), c.pdf);
        EXPECT_EQ(m_abertos.contains(pdf(nro)), c.pdf) << "opened only when whole";
        EXPECT_EQ(dialogos.pending(), 0);
    }
    EXPECT_FALSE(QFile::exists(m_prog.path() + QStringLiteral("/x.pdf")));
    EXPECT_FALSE(QDir(m_prog.path() + QStringLiteral("/NFE")).exists(QStringLiteral("x.pdf")));
}

// The reply is read by its keys, as the JSON it is: a comma, a colon or a brace in the service's
// message moves no value into another (the number stays the number, the PDF's name its name);
// the service's older form without quotes is read by its keys too.
TEST_F(Nfse, AReplyIsReadByItsKeysWhateverItsMessageHolds)
{
    struct Caso {
        const char* nome;
        QByteArray resposta;
        bool ok;
        const char* numero;
        const char* mensagem; // shown to the clerk
    } casos[] = {
        {"comma in the message", R"({"erro":"false","mensagem":"NFS-e gerada com sucesso, aguarde o PDF","arquivo":"nfse_9.pdf","numero":"9","processando":"false"})",
         true, "9", nullptr},
        {"booleans and a number", R"({"erro":false,"mensagem":"ok, emitida","arquivo":"nfse_9.pdf","numero":9,"processando":false})", true, "9", nullptr},
        {"other order, marks in the message",
         R"({"numero":"2026000000000009","arquivo":"nfse_9.pdf","processando":"false","mensagem":"Status: {ok}, \"emitida\"","erro":"false"})", true,
         "2026000000000009", nullptr},
        {"without quotes", "{erro:false,mensagem:Recebido, emitida: aguarde,arquivo:nfse_9.pdf,numero:9,processando:false}", true, "9", nullptr},
        // The proxy script's file saved with a byte-order mark, which the server sends first.
        {"after a byte-order mark", "\xEF\xBB\xBF{\"erro\":\"false\",\"mensagem\":\"ok\",\"arquivo\":\"nfse_9.pdf\",\"numero\":\"9\",\"processando\":\"false\"}\r\n",
         true, "9", nullptr},
        {"refused with a comma", R"({"erro":"true","mensagem":"CNPJ invalido, verifique o cadastro","arquivo":"","numero":"","processando":"false"})",
         false, "", "CNPJ invalido, verifique o cadastro"},
    };
    m_peer.put(QStringLiteral("pdf/NFSE/12345678000190/nfse_9.pdf"), "%PDF-1.4 nove");
    int nro = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++nro;
        nota(nro, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
        m_peer.put(kScript + QStringLiteral(".respostas"), "{\"erro\":\"false\",\"mensagem\":\"Pessoa gravada, ok\",\"arquivo\":\"\",\"numero\":\"\","
                                                           "\"processando\":\"false\"}\n" + c.resposta);
        ScriptedDialogs dialogos;
        if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem)).accept();
        TfrmVendasPostUrl f(contexto());
        EXPECT_EQ(f.Enviar_Pedido(QStringLiteral("NFSE"), nro), c.ok);
        EXPECT_EQ(f.retorno().numero, QString::fromUtf8(c.numero));
        EXPECT_EQ(f.retorno().arquivo, c.ok ? QStringLiteral("nfse_9.pdf") : QString());
        EXPECT_EQ(QFile::exists(pdf(nro)), c.ok);
        if (c.ok) {
            QFile arquivo(pdf(nro));
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(arquivo.readAll(), QByteArray("%PDF-1.4 nove"));
        }
        EXPECT_EQ(dialogos.pending(), 0);
    }
}

// A refusal's reason is read by its structure (a text, an object with its code and description
// or message, a list of them, under "mensagem", "erros" or "erro") and reaches the clerk, never
// an empty window; an NFS-e number that is not whole digits is refused and nothing is marked.
TEST_F(Nfse, TheServicesReasonReachesTheClerkAndOnlyAWholeNumberIsTaken)
{
    struct Caso {
        const char* nome;
        QByteArray resposta;
        const char* mensagem; // what the clerk reads
    } casos[] = {
        {"reason as an object",
         R"({"erro":"true","mensagem":{"codigo":"E45","descricao":"Tomador sem inscrição municipal"},"arquivo":"","numero":"","processando":"false"})",
         "E45 - Tomador sem inscrição municipal"},
        {"object with its message", R"({"erro":true,"mensagem":{"codigo":"E7","mensagem":"CNAE inválido"}})", "E7 - CNAE inválido"},
        {"a list of errors", R"({"erro":"true","erros":[{"codigo":"E10","mensagem":"RPS já informado"},{"codigo":"E12","descricao":"Série inválida"}]})",
         "E10 - RPS já informado\r\nE12 - Série inválida"},
        {"a list without the flag", R"({"erros":[{"codigo":"E10","mensagem":"RPS já informado"}]})", "E10 - RPS já informado"},
        {"the error itself an object", R"({"erro":{"codigo":"E99","descricao":"Token expirado"},"mensagem":""})", "E99 - Token expirado"},
        {"a list of texts", R"({"erro":"true","mensagem":["Valor zerado","Item sem código"]})", "Valor zerado\r\nItem sem código"},
        {"refused without a reason", R"({"erro":"true","mensagem":{},"arquivo":"","numero":""})", vk::nfse::kMsgRecusaSemMotivo},
        {"a fractional number", R"({"erro":false,"mensagem":"ok","arquivo":"nfse_9.pdf","numero":12.5,"processando":false})", nullptr},
        {"a fractional number as text", R"({"erro":"false","mensagem":"ok","arquivo":"","numero":"12.5","processando":"false"})", nullptr},
        {"a negative number", R"({"erro":"false","mensagem":"ok","arquivo":"","numero":"-12","processando":"false"})", nullptr},
        {"a number past 2^53", R"({"erro":false,"mensagem":"ok","arquivo":"","numero":20260000000001234567,"processando":false})", nullptr},
        {"more digits than its column", R"({"erro":"false","mensagem":"ok","arquivo":"","numero":"202600000000012345678","processando":"false"})",
         nullptr},
    };
    m_peer.put(QStringLiteral("pdf/NFSE/12345678000190/nfse_9.pdf"), "%PDF-1.4 nove");
    vk::nfse::instalaEnvioNfse();
    int nro = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++nro;
        nota(nro, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NOTA_IMP = 'F', E_NFSE = 'T' WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nro}});
        respostas("{erro:false,mensagem:ok,arquivo:,numero:,processando:false}\n" + c.resposta);
        ScriptedDialogs dialogos;
        dialogos.accept();
        // Through the invoice list's hook: no number handed, so the list marks nothing.
        EXPECT_FALSE(TfrmVendasBDv40_v2::enviaNfse(contexto(), QStringLiteral("NFSE"), nro).has_value());
        EXPECT_EQ(dialogos.pending(), 0);
        ASSERT_EQ(dialogos.shown().size(), 1);
        const QString lido = dialogos.shown().front();
        if (c.mensagem) {
            EXPECT_TRUE(lido.contains(QString::fromUtf8(c.mensagem))) << lido.toStdString();
        } else {
            EXPECT_TRUE(lido.contains(QString::fromUtf8("O serviço de NFS-e informou como número da NFS-e"))) << lido.toStdString();
            EXPECT_TRUE(lido.contains(QString::fromUtf8("não foi marcada como impressa"))) << lido.toStdString();
        }
        EXPECT_FALSE(QFile::exists(pdf(nro)));
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_IMP || '|' || COALESCE(NRO_NFSE_STR, '') FROM NOTA_FISCAL WHERE NRO_VEN = %1").arg(nro)),
                  QStringList{QStringLiteral("F|")});
    }
    vk::nfse::removeEnvioNfse();

    // The writer itself refuses such a number, whoever hands it.
    vk::notas::NotaParaEmitir n;
    n.nroVen = nro;
    n.codCli = 7;
    n.dataEmi = QDate(2026, 12, 1);
    for (const char* numero : {"12.5", "-12", "1e+20", "202600000000012345678", ""}) {
        SCOPED_TRACE(numero);
        const vk::Gravacao g = vk::notas::gravaNfsePortal(contexto(), n, vk::notas::numeroNfseDoPortal(QLatin1String(numero), 2026));
        EXPECT_FALSE(g);
        EXPECT_TRUE(g.motivo().contains(QString::fromUtf8("não foi marcada como impressa"))) << g.motivo().toStdString();
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_IMP || '|' || COALESCE(NRO_NFSE_STR, '') FROM NOTA_FISCAL WHERE NRO_VEN = %1").arg(nro)),
              QStringList{QStringLiteral("F|")});
}

// Through the invoice list's hook: an error page answering the customer's posting stops there
// (no invoice asked, no number handed to the list, the clerk told why); a reply of the service
// with its number hands the number.
TEST_F(Nfse, AnErrorPageWithStatus200HandsNoNumberToTheList)
{
    vk::nfse::instalaEnvioNfse();
    nota(30, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    respostas("<html><body><p>503 Service Unavailable</p></body></html>");
    ScriptedDialogs dialogos;
    dialogos.expect(QString::fromUtf8(vk::nfse::kMsgRespostaEstranha)).accept();
    EXPECT_FALSE(TfrmVendasBDv40_v2::enviaNfse(contexto(), QStringLiteral("NFSE"), 30).has_value());
    EXPECT_EQ(vendas().size(), 0);
    EXPECT_EQ(dialogos.pending(), 0);

    respostas("{erro:false,mensagem:ok,arquivo:,numero:,processando:false}\n" + kAceita);
    EXPECT_EQ(TfrmVendasBDv40_v2::enviaNfse(contexto(), QStringLiteral("NFSE"), 30).value_or(QString()).toStdString(), "2026000000000123");
    vk::nfse::removeEnvioNfse();
}

TEST_F(Nfse, StillProcessingAfterTenIsNotAuthorised)
{
    nota(20, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    respostas("{erro:false,mensagem:ok,arquivo:,numero:,processando:false}\n{erro:false,mensagem:aguarde,arquivo:,numero:,processando:true}");
    int esperas = 0;
    TfrmVendasPostUrl::aoEsperar = [&](TfrmEsperaNfse& w) {
        if (esperas++ == 0) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.btnCancelar->isVisible());
            QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768"));
            EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/frmEsperaNfse.png")));
        }
    };
    ScriptedDialogs dialogos;
    dialogos.expect(QString::fromUtf8("NFS-E não autorizada.")).accept();
    TfrmVendasPostUrl f(contexto());
    EXPECT_FALSE(f.Enviar_Pedido(QStringLiteral("NFSE"), 20));
    EXPECT_EQ(esperas, 10);
    EXPECT_EQ(vendas().size(), 11);
    EXPECT_EQ(dialogos.pending(), 0);

    // "Cancelar" during the first wait: not authorised, no more asks.
    nota(21, QStringLiteral("10.00"), {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    respostas("{erro:false,mensagem:ok,arquivo:,numero:,processando:false}\n{erro:false,mensagem:aguarde,arquivo:,numero:,processando:true}");
    TfrmVendasPostUrl::aoEsperar = [&](TfrmEsperaNfse& w) { w.btnCancelar->click(); };
    dialogos.expect(QString::fromUtf8("NFS-E não autorizada.")).accept();
    TfrmVendasPostUrl g(contexto());
    EXPECT_FALSE(g.Enviar_Pedido(QStringLiteral("NFSE"), 21));
    EXPECT_EQ(vendas().size(), 12);
    EXPECT_FALSE(g_log.join(u'\n').contains(QStringLiteral("segredo")));
}

} // namespace
