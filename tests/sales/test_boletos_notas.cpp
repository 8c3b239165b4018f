// The slips of an invoice's titles through the invoice list, wired to the slip issue as the
// program wires it (vk::boletos::EmiteBoletosDaLista), with the emitter's stand-in answering:
// the offer "Imprimir boletos bancários?" right after an issue the authority rejected, and the
// list's slip menu on it, make no slip and say why; once authorised, the offer makes them; after
// the emitter closed the number (cancelled, denied) none of the menu's three entries makes one.
#include "EmissorNotaFixture.h"

#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/rules/ConfigBoletos.h>

#include <data/Operacao.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <platform/db/Query.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QToolButton>

namespace {

using vk::Decimal;
using namespace vk::notas;

class BoletosDaNota : public vk::test::EmissorNotaFixture {
protected:
    void SetUp() override
    {
        EmissorNotaFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        {
            // Itaú, the one active bank, as its settings window saves it.
            Operacao op(contexto());
            TfrmConfigBoletos config(op.receber());
            for (const auto& [k, v] : {std::pair{"IT_ATIVO", "SIM"}, {"IT_AG", "1234"}, {"IT_CC", "12345"}, {"IT_AG_DV", "1"}, {"IT_TIPO_CRT_SR", "109"}})
                ASSERT_TRUE(config.Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v)).livre());
            ASSERT_TRUE(config.Grava_Valor_Referencia(QStringLiteral("IT_DAR"), folder()).livre());
            ASSERT_TRUE(op.commit());
        }
        TfrmVendasBDv40_v2::temBancoAtivo = [](const Contexto& c) { return TfrmConfigBoletos(c.modReceber()).Tem_Banco_Ativo(); };
        TfrmVendasBDv40_v2::emiteBoletos = vk::boletos::EmiteBoletosDaLista;
        // The printing is not what is tested here: what it is handed is kept.
        vk::boletos::ganchosEmissaoDireta().imprime = [this](const vk::boletos::ImpressaoDireta& p) { impressos << p.nro_tit; };
    }
    void TearDown() override
    {
        vk::boletos::ganchosEmissaoDireta() = {};
        TfrmVendasBDv40_v2::temBancoAtivo = nullptr;
        TfrmVendasBDv40_v2::emiteBoletos = nullptr;
        EmissorNotaFixture::TearDown();
    }
    // An invoice of 60 with two open instalments of 25 (and a down payment of 10).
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
    // "Imprimir nota fiscal": the emitter window is waited for until the stand-in answered.
    void emite(TfrmVendasBDv40_v2& l, int numero, bool autorizada)
    {
        dialogs.respond([&, numero, autorizada](QDialog& d) {
            QElapsedTimer t;
            t.start();
            auto* janela = static_cast<TfrmNFE_2G*>(&d);
            while (t.elapsed() < 15000 && (autorizada ? status(numero) != 4 : !janela->pnlErro->isVisible()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            return QDialog::Accepted;
        });
        if (!autorizada) dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Sim"));
    }
    // The slips of the sale's titles, by the test's own query.
    QStringList boletosDaVenda(int venda)
    {
        return linhasEm(*receber, QStringLiteral("SELECT r.NRO_TIT || '-' || r.NRO_PAR FROM BOLETOS b JOIN CONTASARECEBER r ON "
                                                 "r.COD_BARRAS = b.CHAVEBOLETO WHERE r.TIPO_OP = 'NF' AND r.NUMERO_OP = %1 ORDER BY r.NRO_PAR")
                                      .arg(venda));
    }
    QStringList impressos;
};

TEST_F(BoletosDaNota, RejectedNoSlipFromTheOfferOrTheMenuAuthorisedTheOfferMakesThem)
{
    const int v = grava();
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.nota"), QStringLiteral("204"));
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("mensagem.nota"), QStringLiteral("Rejeicao: Duplicidade de NF-e"));
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    ASSERT_FALSE(l.btnPrintboletos->isHidden());
    l.ReopenGrid_LocateNota(QString::number(v));

    // Rejected: the offer after the issue is answered Yes, and the slip is refused naming the NF-e.
    const QString recusa = QString::fromUtf8("é da NF-e 1 (venda %1), não autorizada").arg(v);
    emite(l, 1, false);
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    dialogs.expect(recusa).click(QStringLiteral("Fechar"));
    l.btnPrintNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(status(1), 1);
    EXPECT_EQ(boletosDaVenda(v), QStringList{});
    // The list's slip menu on it: the same.
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    dialogs.expect(recusa).click(QStringLiteral("Fechar"));
    l.actImprimirBoletos->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(boletosDaVenda(v), QStringList{});
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(), 0);

    // Authorised on the next issue: the offer makes the two instalments' slips and prints them.
    QFile::remove(roteiroPath);
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("inicio"), QStringLiteral("1"));
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1, true);
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    l.btnPrintNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 4);
    EXPECT_EQ(boletosDaVenda(v), (QStringList{QStringLiteral("1-2"), QStringLiteral("1-3")}));
    EXPECT_EQ(impressos, QStringList{QStringLiteral("1")});
}

// After the authority's answer closed the number (the emitter's row cancelled, or its use
// denied), each of the menu's entries asks and refuses naming the NF-e; nothing is written.
TEST_F(BoletosDaNota, CancelledOrDeniedNoEntryOfTheSlipMenuMakesASlip)
{
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1, true);
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
    l.btnPrintNfeClick();
    ASSERT_EQ(status(1), 4);
    struct Caso {
        int statusNfe, resultado;
        const char* situacao;
    };
    for (const Caso& c : {Caso{6, 135, "cancelada"}, Caso{1, 110, "com uso denegado"}, Caso{6, 302, "com uso denegado"}}) {
        SCOPED_TRACE(c.situacao);
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("UPDATE DANFENFE SET STATUS_NFE = :s, RESULTADO = :r WHERE NRO_NOTA = 1 AND MODELO_NF = 55"),
                        {{QStringLiteral("s"), c.statusNfe}, {QStringLiteral("r"), c.resultado}}, &nfe->ibtNFE);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
        const QString recusa = QString::fromUtf8("é da NF-e 1 (venda %1), %2").arg(v).arg(QString::fromUtf8(c.situacao));
        for (const auto& [acao, pergunta] : {std::pair{l.actImprimirBoletos, "Imprimir boletos bancários?"},
                                             {l.actEmailBoletos, "Enviar boletos bancários por email?"},
                                             {l.actPdfBoletos, "Abrir PDF de boletos bancários?"}}) {
            l.ReopenGrid_LocateNota(QString::number(v));
            dialogs.expect(QString::fromUtf8(pergunta)).click(QStringLiteral("Confirma"));
            dialogs.expect(recusa).click(QStringLiteral("Fechar"));
            acao->trigger();
            EXPECT_EQ(dialogs.pending(), 0) << pergunta;
        }
    }
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(), 0);
    EXPECT_TRUE(impressos.isEmpty());
}

} // namespace
