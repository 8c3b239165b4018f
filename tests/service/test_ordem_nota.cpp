// The promissory note of a billed service order, against what the note must read: an order
// with a down payment of 30.00 on 100.00 (70,00, due with the first open instalment), one billed
// without a title (the closing date, the whole total), the invoice number as the note's number,
// an amount whose words pass 80 characters, and the note asked after a billing on credit.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/report/PageRenderer.h>
#include <service/rules/FaturamentoOrdem.h>
#include <service/rules/NotaPromissoriaOrdem.h>
#include <service/frmOrdemServico.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/support/ScriptedDialogs.h>

#include <QDir>
#include <QPushButton>

namespace {

using namespace vk::os;
using vk::Decimal;

class NotaOrdem : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        abreCaixa();
        rec(QStringLiteral("UPDATE CLIENTES SET CPF = '123.456.789-09', TIPOCLI = 'F', ENDERECO = 'RUA DAS FLORES 10', CIDADE = 'PASSO FUNDO', "
                           "UF = 'RS' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    // Order `n` of 100.00 billed: on credit in two with `entrada` down, or in cash.
    void fatura(int n, const char* entrada, bool aPrazo)
    {
        Ordem o = novaOrdem(n, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
        o.cab.dataFechamento = QDate(2026, 12, 3);
        ASSERT_TRUE(grava(o));
        Fechamento f;
        f.total = Decimal(100);
        f.formas = formasIniciais({});
        f.formas[aPrazo ? 3 : 0].valor = Decimal(100);
        f.pago = Decimal(100);
        if (aPrazo) {
            f.parcelamento.valorTitulo = Decimal(100);
            f.parcelamento.entrada = Decimal::parse(QLatin1String(entrada));
            f.parcelamento.vezes = 2;
            f.parcelamento.emissao = QDate(2026, 12, 1);
            f.parcelamento.parcelas = geraParcelas(f.parcelamento);
        }
        ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(NotaOrdem, WhatTheNoteReads)
{
    fatura(5, "30", true);
    fatura(6, "0", false);
    struct {
        int ordem;
        const char* numero;
        const char* valor;
        const char* dia;
        const char* mes;
        const char* ano;
        const char* porExtenso;
        const char* palavras;
    } casos[] = {
        // Down payment 30.00 received as instalment 1: 70.00 due with instalment 2, a month on.
        {5, "5", "70,00", "01", "Janeiro", "2027", "Aos 01 dias do mes de Janeiro do ano de Dois Mil Vinte e Sete ", "Setenta Reais"},
        // No title: the closing date and the whole total.
        {6, "6", "100,00", "03", "Dezembro", "2026", "Aos 03 dias do mes de Dezembro do ano de Dois Mil Vinte e Seis ", "Cem Reais"},
    };
    for (const auto& c : casos) {
        const NotaPromissoriaOrdem n = notaPromissoriaDaOrdem(*aplicativo, *receber, c.ordem);
        ASSERT_TRUE(n.encontrada);
        EXPECT_EQ(n.numero, QLatin1String(c.numero));
        EXPECT_EQ(n.textos.lblValor, QLatin1String(c.valor)) << c.ordem;
        EXPECT_EQ(n.textos.lblDia, QLatin1String(c.dia)) << c.ordem;
        EXPECT_EQ(n.textos.lblMes, QLatin1String(c.mes)) << c.ordem;
        EXPECT_EQ(n.textos.lblAno, QLatin1String(c.ano)) << c.ordem;
        EXPECT_EQ(n.textos.lblDiaExtenso, QLatin1String(c.porExtenso)) << c.ordem;
        const QString linha = QLatin1String(c.palavras) + QStringLiteral(" *").repeated(40);
        EXPECT_EQ(n.textos.lblExtenso1, linha.left(80)) << c.ordem;
        EXPECT_EQ(n.textos.lblExtenso2, (QLatin1String(c.palavras) + QStringLiteral(" *").repeated(80)).mid(80, 80)) << c.ordem;
        EXPECT_EQ(n.emitente, QStringLiteral("JOAO DA SILVA"));
        EXPECT_EQ(n.documentoEmitente, QStringLiteral("123.456.789-09"));
        EXPECT_EQ(n.enderecoEmitente, QStringLiteral("RUA DAS FLORES 10"));
        EXPECT_EQ(n.cidadeEmitente, QStringLiteral("PASSO FUNDO  RS"));
        EXPECT_EQ(n.venda, QString::number(c.ordem));
        EXPECT_EQ(n.dataVenda, QStringLiteral("03/12/2026"));
    }
    // The invoice number, once stored, numbers the note.
    ASSERT_TRUE(GravaNumeroNota(contexto(), 5, 123));
    EXPECT_EQ(notaPromissoriaDaOrdem(*aplicativo, *receber, 5).numero, QStringLiteral("123"));
    EXPECT_FALSE(notaPromissoriaDaOrdem(*aplicativo, *receber, 99).encontrada);
}

TEST_F(NotaOrdem, WordsPastEightyCharactersGoOnTheSecondLine)
{
    fatura(5, "0", false);
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET TOT_ORD = 1777777.77 WHERE COD_ORD = 5"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const NotaPromissoriaOrdem n = notaPromissoriaDaOrdem(*aplicativo, *receber, 5);
    EXPECT_EQ(n.textos.lblValor, QStringLiteral("1777777,77"));
    const QString juntas = n.textos.lblExtenso1 + n.textos.lblExtenso2;
    ASSERT_EQ(n.textos.lblExtenso1.size(), 80);
    ASSERT_EQ(n.textos.lblExtenso2.size(), 80);
    EXPECT_TRUE(juntas.startsWith(QStringLiteral("Um Milh"))) << juntas.toStdString();
    const qsizetype fim = juntas.indexOf(QStringLiteral("Centavos"));
    ASSERT_GT(fim, 80) << juntas.toStdString(); // the words run past the first line
    EXPECT_EQ(juntas.mid(fim + 8), QStringLiteral(" *").repeated(80).left(160 - fim - 8));
}

// The print window's button previews the note; after a billing on credit the entry screen asks
// for it only with chkPrintNotaPromOS. The page is written beside the test program.
TEST_F(NotaOrdem, ThroughThePrintWindowAndAfterABillingOnCredit)
{
    fatura(5, "30", true);
    QList<vk::report::Document> notas;
    TFrmOrdemServico_v2_Print w(ctx());
    w.mostraNota = [&notas](const vk::report::Document& d) { notas << d; };
    w.Seleciona_Os(5);
    w.btnPromissoria->click();
    ASSERT_EQ(notas.size(), 1);
    const QImage pagina = vk::report::pageImage(notas.first(), 0, 1.0);
    ASSERT_FALSE(pagina.isNull());
    QDir().mkpath(QStringLiteral("janelas_1366x768"));
    EXPECT_TRUE(pagina.save(QStringLiteral("janelas_1366x768/NotaPromissoria_OS.png")));

    TFrmOrdemServico f(ctx());
    f.mostraNota = [&notas](const vk::report::Document& d) { notas << d; };
    f.ordem.codOrdem = 5;
    f.Imprimir_a_os(QStringLiteral("Promissoria")); // setting off: not asked
    EXPECT_EQ(notas.size(), 1);
    ajuste(QStringLiteral("chkPrintNotaPromOS"), QStringLiteral("SIM"));
    dialogs.expect(QString::fromUtf8("Imprimir nota promissória ?")).click(QStringLiteral("Cancela"));
    f.Imprimir_a_os(QStringLiteral("Promissoria"));
    EXPECT_EQ(notas.size(), 1);
    dialogs.expect(QString::fromUtf8("Imprimir nota promissória ?")).click(QStringLiteral("Confirma"));
    f.Imprimir_a_os(QStringLiteral("Promissoria"));
    EXPECT_EQ(notas.size(), 2);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
