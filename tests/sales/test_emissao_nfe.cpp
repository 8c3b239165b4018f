// An invoice issued as NF-e end to end: the list fills the fiscal console's record from the
// stored rows, the program's own text writer writes it and the emitter's stand-in (a process)
// answers. Authorised: issued, titles renamed, service order numbered, the text file as the
// emitter read it. Refused: numbered and not issued; sent again with the same number. Killed
// after the number's commit and before the hand-over: the next issue sends that same number.
// Silent: left unissued with its number, sent again with it.
#include "EmissorNotaFixture.h"

#include <tests/fiscal/ProcessoEmissor.h>
#include <tests/support/ProcessoFilho.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <sales/invoices/EmissaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>

namespace {

using vk::Decimal;
using namespace vk::notas;

class EmissaoNfe : public vk::test::EmissorNotaFixture {
protected:
    // An invoice of 60 with a down payment of 10 and two instalments of 25.
    int grava()
    {
        NotaParaGravar n = notaDoTeste();
        n.forma = FormaPagamento::APrazo;
        n.entrada = Decimal(10);
        n.parcelasDigitadas = 2;
        n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g.nroVen;
    }
    QString estado(int nroVen)
    {
        return valor(QStringLiteral("SELECT NRO_NOTA || '|' || NOTA_IMP FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toString();
    }
    // Issues the current invoice; the emitter window is waited for until the stand-in answered.
    void emite(TfrmVendasBDv40_v2& l, int numero, bool autorizada)
    {
        dialogs.respond([&, numero, autorizada](QDialog& d) {
            QElapsedTimer t;
            t.start();
            auto* janela = static_cast<TfrmNFE_2G*>(&d);
            EXPECT_FALSE(console->registro.SomaDespesasNoIcms); // off while the invoice is written
            while (t.elapsed() < 15000 && (autorizada ? status(numero) != 4 : !janela->pnlErro->isVisible()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            return QDialog::Accepted;
        });
        if (!autorizada) dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Sim"));
        l.btnPrintNfeClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // The document text files the stand-in took, oldest first.
    QStringList recebidos()
    {
        QStringList r;
        for (const QByteArray& t : textosRecebidos()) r << vk::nfe::deWindows1252(t);
        return r;
    }
    static QString campo(const QString& texto, const QString& chave)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?m)^\\s*") + QRegularExpression::escape(chave) + QStringLiteral("\\s*=\\s*(.*?)\\s*$"))
                                              .match(texto);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
};

TEST_F(EmissaoNfe, AuthorisedIssuedWithItsTitlesAndServiceOrder)
{
    financeiroLigado();
    const int v = grava();
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', :v, 7, 'ORDEM SERVICO', 5, 7)"),
        {{QStringLiteral("v"), v}});
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NRO_NOTA) VALUES (5, 7, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1, true);
    EXPECT_EQ(estado(v), QStringLiteral("1|T"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 1);
    receber->dtmConectBanco(true);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE NRO_TIT = '1'")).toInt(), 2);
    // The text file as the emitter read it, against the stored rows.
    const QStringList t = recebidos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(campo(t[0], QStringLiteral("nnf")), QStringLiteral("1"));
    EXPECT_EQ(campo(t[0], QStringLiteral("serie")), QStringLiteral("1"));
    EXPECT_TRUE(t[0].contains(QStringLiteral("12345678000195"))) << t[0].toStdString();
    EXPECT_EQ(campo(t[0], QStringLiteral("xnome")), QStringLiteral("MERCADO BOA VISTA LTDA"));
    EXPECT_EQ(campo(t[0], QStringLiteral("vprod")), QStringLiteral("60.00")); // the header's products
    EXPECT_EQ(campo(t[0], QStringLiteral("vnf")), QStringLiteral("60.00"));  // and total
    // The open instalments (the down payment received is left out), the credit sale's payment.
    EXPECT_EQ(t[0].count(QStringLiteral("[dup]")), 2);
    EXPECT_TRUE(t[0].contains(QRegularExpression(QStringLiteral("dvenc\\s*=\\s*2027-01-01\\s+vdup\\s*=\\s*25.00")))) << t[0].toStdString();
    EXPECT_EQ(campo(t[0], QStringLiteral("indPag")), QStringLiteral("1"));
    EXPECT_EQ(l.edtChaveNFE->text().size(), 44);
    // The counter's item-ICMS switch is as it was.
    EXPECT_TRUE(console->registro.SomaDespesasNoIcms);
}

TEST_F(EmissaoNfe, RefusedKeepsItsNumberAndGoesAgainWithIt)
{
    const int v = grava();
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.nota"), QStringLiteral("204"));
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("mensagem.nota"), QStringLiteral("Rejeicao: Duplicidade de NF-e"));
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1, false);
    EXPECT_EQ(estado(v), QStringLiteral("1|F"));
    QFile::remove(roteiroPath);
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("inicio"), QStringLiteral("1"));
    emite(l, 1, true);
    EXPECT_EQ(estado(v), QStringLiteral("1|T"));
    // Two sends of one file name: the same number.
    QFile log(roteiroPath + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList enviados = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^nota")));
    ASSERT_EQ(enviados.size(), 2);
    EXPECT_EQ(enviados[0], enviados[1]);
    const QStringList t = recebidos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(campo(t[0], QStringLiteral("nnf")), QStringLiteral("1"));
}

// The emitter takes the file and never answers: the clerk leaves the window, the invoice keeps
// its number unissued (titles and service order untouched) and the next issue sends that number.
TEST_F(EmissaoNfe, SilentEmitterLeavesItNumberedAndTheNextIssueSendsTheSameNumber)
{
    financeiroLigado();
    const int v = grava();
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', :v, 7, 'ORDEM SERVICO', 5, 7)"),
        {{QStringLiteral("v"), v}});
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NRO_NOTA) VALUES (5, 7, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("silencio.nota"), QStringLiteral("1"));
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.respond([&](QDialog&) {
        // Until the stand-in took the file, then a while longer with nothing coming back.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && recebidos().isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(recebidos().size(), 1);
        t.restart();
        while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(status(1), 1); // sent, unanswered
        return QDialog::Accepted;
    });
    dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Sim"));
    l.btnPrintNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(v), QStringLiteral("1|F"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 0);
    // Numbered before the hand-over: the titles already carry the number, still open.
    receber->dtmConectBanco(true);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE NRO_TIT = '1'")).toInt(), 2);

    // The emitter answers again: the same number goes and is authorised.
    QFile::remove(roteiroPath);
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("inicio"), QStringLiteral("1"));
    emite(l, 1, true);
    EXPECT_EQ(estado(v), QStringLiteral("1|T"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 1);
    QFile log(roteiroPath + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList enviados = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^nota")));
    ASSERT_EQ(enviados.size(), 2);
    EXPECT_EQ(enviados[0], enviados[1]);
    for (const QString& t : recebidos()) EXPECT_EQ(campo(t, QStringLiteral("nnf")), QStringLiteral("1"));
}

// Killed after the number's commit, before the document left: the next issue sends that number.
TEST_F(EmissaoNfe, KilledBeforeTheHandOverTheNextIssueSendsTheSameNumber)
{
    const int v = grava();
    fechaModulos();
    const vk::test::FimDoFilho fim =
        vk::test::rodaTesteFilho(QStringLiteral("EmissaoNfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                                        {QStringLiteral("VORLEN_TESTE_NOTA"), QString::number(v)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    reabreModulos();
    criaConsole();
    EXPECT_EQ(estado(v), QStringLiteral("1|F"));
    EXPECT_TRUE(recebidos().isEmpty());
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1, true);
    EXPECT_EQ(estado(v), QStringLiteral("1|T"));
    const QStringList t = recebidos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(campo(t[0], QStringLiteral("nnf")), QStringLiteral("1"));
}

class EmissaoNfeFilho : public vk::test::SoComoFilho<EmissaoNfe> {};

TEST_F(EmissaoNfeFilho, StopsBeforeTheHandOver)
{
    const int v = qEnvironmentVariableIntValue("VORLEN_TESTE_NOTA");
    ASSERT_GT(v, 0);
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    // The emitter window is where the document leaves: the process dies as it opens.
    dialogs.respond([](QDialog&) {
        std::printf("PARADA antes do envio\n");
        std::fflush(stdout);
        std::raise(SIGKILL);
        return 0;
    });
    l.btnPrintNfeClick();
    ADD_FAILURE() << "the issue went through without stopping";
}

} // namespace
