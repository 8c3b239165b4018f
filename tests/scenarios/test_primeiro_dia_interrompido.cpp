// The first day again, with the counter killed (SIGKILL) in the middle of the counter sale: the
// parent runs the day up to the opened cash desk and closes the program; a child (this test
// program run again on the same data folder, with the parent's peers) starts the program, sells
// and dies at one point; the parent starts the program again, opens the counter (which recovers
// what it can) and finds the outcome of that point: the sale stored whole with its NFC-e
// authorised and its card payment confirmed, or absent with nothing of it anywhere, its card
// payment undone and its NFC-e number given back. Then the day goes on with the same sale, and
// the NFC-e numbers have no gap and no repeat.
#include "PrimeiroDia.h"

#include <devices/tef/Tef.h>
#include <pos/counter/frmFrenteBD.h>
#include <tests/support/ProcessoFilho.h>

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

using vk::test::PrimeiroDia;

// What the restart makes of the interrupted sale.
enum class Desfecho {
    Ausente,  // no card request ever reached the manager; nothing of the sale anywhere
    Desfeita, // the card approved, the sale never closed: absent, the payment undone, the number given back
    Gravada,  // stored whole and authorised, the payment confirmed
};

// Where the child dies: after the second item; while the card is being approved (the TEF
// layer's "aguardando": the request taken by the manager, which approves it only after the
// counter died); once the NFC-e was authorised (the close's mark "71 / "); in the middle of
// storing ("14 / ").
struct Ponto {
    const char* nome;
    const char* marca;     // the close's progress mark it dies at
    const char* pontoTef;  // or the TEF layer's point (neither: the step itself stops)
    const char* opcoesTef; // further options of the manager's card step
    Desfecho desfecho;
};
const Ponto kPontos[] = {
    {"item", nullptr, nullptr, "", Desfecho::Ausente},
    {"aprovacao_tef", nullptr, "aguardando", "resposta=3000", Desfecho::Desfeita},
    {"nfce_autorizada", "71 / ", nullptr, "", Desfecho::Gravada},
    {"gravacao", "14 / ", nullptr, "", Desfecho::Gravada},
};

// What one sale leaves in the databases.
struct Contagem {
    int cupons = 0, itens = 0, autorizadas = 0, lancamentos = 0;
    QString estoque;
    bool operator==(const Contagem&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Contagem& c)
{
    return o << "{cupons " << c.cupons << ", itens " << c.itens << ", NFC-e autorizadas " << c.autorizadas << ", caixa "
             << c.lancamentos << ", estoque " << c.estoque.toStdString() << '}';
}

void PrintTo(const Ponto& p, std::ostream* o)
{
    *o << p.nome;
}

class PrimeiroDiaInterrompido : public PrimeiroDia, public ::testing::WithParamInterface<Ponto> {
protected:
    Contagem conta()
    {
        Contagem c;
        c.cupons = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt();
        c.itens = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")).toInt();
        c.autorizadas = valorSql(QStringLiteral("Danfe.vkq"),
                                 QStringLiteral("SELECT COUNT(*) FROM DANFENFE WHERE MODELO_NF = 65 AND STATUS_NFE IN (2, 5)"))
                            .toInt();
        c.lancamentos = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt();
        for (const QVariantList& l :
             linhasSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COD_RED, QTD_EST FROM MERCADORIAS ORDER BY COD_RED")))
            c.estoque += l[0].toString() + QLatin1Char('=') + l[1].toString() + QLatin1Char(' ');
        return c;
    }
};

TEST_P(PrimeiroDiaInterrompido, EachPointEndsStoredWholeOrAbsentWithItsPaymentAndNumber)
{
    const Ponto& p = GetParam();
    // The day up to the opened desk, the program closed: made once for every point.
    copiaGuardado(QStringLiteral("abertura_do_caixa"), [this](const std::function<void()>& guarda) {
        passo1_PrimeiroInicio();
        ASSERT_FALSE(HasFatalFailure());
        passo2_Configuracoes();
        ASSERT_FALSE(HasFatalFailure());
        passo3_Cadastros();
        ASSERT_FALSE(HasFatalFailure());
        passo4_AberturaCaixa();
        ASSERT_FALSE(HasFatalFailure());
        encerraPrograma();
        ASSERT_FALSE(HasFatalFailure());
        guarda();
    });
    ASSERT_FALSE(HasFatalFailure());
    const Contagem antes = conta();

    // The TEF manager of the sale, which outlives the child: what it received and answered stays.
    iniciaGerenciadorTef(roteiroTefVenda(QLatin1String(p.opcoesTef)));
    ASSERT_FALSE(HasFatalFailure());
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("PrimeiroDiaFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    // The card request the child handed to the manager, if any: one, for the NFC-e's number.
    const auto tipos = [this] {
        QStringList t;
        for (const auto& c : pedidosTef()) t << c.value(QStringLiteral("000-000"));
        return t;
    };
    const auto pedidosDoFilho = pedidosTef();
    QString documento;
    for (const auto& c : pedidosDoFilho)
        if (c.value(QStringLiteral("000-000")) == QLatin1String("CRT")) documento = c.value(QStringLiteral("002-000"));
    if (p.desfecho == Desfecho::Ausente) {
        EXPECT_FALSE(tipos().contains(QStringLiteral("CRT"))) << tipos().join(' ').toStdString();
    } else {
        ASSERT_EQ(tipos().count(QStringLiteral("CRT")), 1) << tipos().join(' ').toStdString();
        ASSERT_GT(documento.toInt(), 0);
    }
    // The exchange files of the payment (the dial-up manager's folders).
    const QDir raiz(raizTef);
    const QStringList pendentes{QStringLiteral("RESP/INTPOS.001"), QStringLiteral("BKPINTPOS/INTPOS.001"),
                                QStringLiteral("BKPINTPOS/TesteCupom.vkq")};
    if (p.desfecho == Desfecho::Desfeita) {
        // The hard case: the manager approves after the counter died; the payment is approved
        // and unconfirmed, and its sale never closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return raiz.exists(pendentes[0]); }, 15000)) << "the manager did not approve the card";
        EXPECT_TRUE(raiz.exists(pendentes[2])) << "no receipt marker: the approval would pass for printed";
    }

    // The next start: the login tells that the card payment waits for the interrupted sale; the
    // counter resolves the sale first, then its payment.
    iniciaPrograma(false, [this, &p] {
        if (p.desfecho != Desfecho::Ausente) dialogs.expect(QStringLiteral("aguarda a venda interrompida")).accept();
    });
    ASSERT_FALSE(HasFatalFailure());
    abreJanela(QStringLiteral("PDV1"), [&](QDialog& janela) {
        auto* f = qobject_cast<TfrmFrenteBD*>(&janela);
        ASSERT_NE(f, nullptr);
        if (p.desfecho == Desfecho::Gravada) {
            // The NFC-e authorised, the sale not stored: offered to the cashier, who stores it;
            // then its card payment is confirmed; its DANFE is still to be printed.
            dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
            dialogs.expect(QStringLiteral("gravada.")).accept();
            dialogs.expect(QStringLiteral("Última transação TEF foi confirmada")).accept();
            dialogs.expect(QStringLiteral("não foi impressa")).accept();
        } else if (p.desfecho == Desfecho::Desfeita) {
            // Never handed to the emitter: the sale is dropped, then its card payment undone.
            dialogs.expect(QStringLiteral("A venda interrompida não foi concluída na impressora e não será gravada.")).accept();
            dialogs.expect(QStringLiteral("Última transação TEF foi cancelada."))
                .inspect([this](QDialog& d) { foto(d, QStringLiteral("passo8_tef_desfeito")); })
                .accept();
        }
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->PrimeiraAtivacao; }, 5000));
        foto(janela, QStringLiteral("passo8_frente_reaberta_") + QLatin1String(p.nome));
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dialogs.pending(), 0);

    // Whole or nothing: the coupon, its two items, its NFC-e, its desk entry and its stock move
    // together.
    const Contagem depois = conta();
    if (p.desfecho == Desfecho::Gravada) {
        EXPECT_EQ(depois.cupons, antes.cupons + 1) << depois;
        EXPECT_EQ(depois.itens, antes.itens + 2) << depois;
        EXPECT_EQ(depois.autorizadas, antes.autorizadas + 1) << depois;
        EXPECT_GT(depois.lancamentos, antes.lancamentos) << depois;
        EXPECT_NE(depois.estoque, antes.estoque);
        EXPECT_EQ(valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT MAX(NRO_CUPOM) FROM CUPOM_FISCAL")).toString(), documento);
    } else {
        EXPECT_EQ(depois, antes) << "a sale absent left something behind";
    }

    // The card payment agrees with the sale: what the restart sent the manager for it (the
    // payment's document and NSU), and no exchange file of it left.
    const auto desfechos = pedidosTef().mid(int(pedidosDoFilho.size()));
    QStringList doPagamento;
    for (const auto& c : desfechos)
        if (c.value(QStringLiteral("002-000")) == documento && c.value(QStringLiteral("012-000")) == QLatin1String(kNsuTef))
            doPagamento << c.value(QStringLiteral("000-000"));
    switch (p.desfecho) {
    case Desfecho::Ausente:
        EXPECT_TRUE(tipos().filter(QRegularExpression(QStringLiteral("^(CRT|CNF|NCN)$"))).isEmpty()) << tipos().join(' ').toStdString();
        break;
    case Desfecho::Desfeita:
        EXPECT_EQ(doPagamento, QStringList{QStringLiteral("NCN")}) << tipos().join(' ').toStdString();
        EXPECT_FALSE(tipos().contains(QStringLiteral("CNF"))) << tipos().join(' ').toStdString();
        break;
    case Desfecho::Gravada:
        EXPECT_EQ(doPagamento, QStringList{QStringLiteral("CNF")}) << tipos().join(' ').toStdString();
        EXPECT_FALSE(tipos().contains(QStringLiteral("NCN"))) << tipos().join(' ').toStdString();
        break;
    }
    for (const QString& arquivo : pendentes) EXPECT_FALSE(raiz.exists(arquivo)) << arquivo.toStdString() << " left behind";

    // The day goes on: the same sale sold again is stored whole, and the NFC-e numbers of the day
    // run from the first without a gap or a repeat; a number the absent sale took is given back
    // to this one.
    passo5_VendaBalcao();
    ASSERT_FALSE(HasFatalFailure());
    const auto numeros = linhasSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 65 "
                                                                                "AND STATUS_NFE IN (2, 5) ORDER BY NRO_NOTA"));
    ASSERT_EQ(numeros.size(), p.desfecho == Desfecho::Gravada ? 2 : 1);
    for (int i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i][0].toInt(), numeros[0][0].toInt() + i) << "NFC-e numbers";
    if (p.desfecho == Desfecho::Desfeita) {
        EXPECT_EQ(numeros[0][0].toString(), documento) << "the number was not given back";
    }
    const auto cupons = linhasSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL ORDER BY NRO_CUPOM"));
    ASSERT_EQ(cupons.size(), numeros.size());
    for (int i = 0; i < cupons.size(); ++i) EXPECT_EQ(cupons[i][0].toInt(), numeros[i][0].toInt());
}

INSTANTIATE_TEST_SUITE_P(Pontos, PrimeiroDiaInterrompido, ::testing::ValuesIn(kPontos),
                         [](const ::testing::TestParamInfo<Ponto>& i) { return std::string(i.param.nome); });

// The child: runs only when started by the test above, on its data folder and its peers (the
// parent's emitter, TEF manager, printer and scale); it starts the program and sells until it dies.
class PrimeiroDiaFilho : public PrimeiroDia {
protected:
    void SetUp() override
    {
        if (!bancosDoPai()) GTEST_SKIP() << "runs only as the child of its test";
        DbFixture::SetUp();
        usaPeersDoPai();
    }
    void TearDown() override
    {
        if (bancosDoPai()) PrimeiroDia::TearDown();
    }
};

TEST_F(PrimeiroDiaFilho, SellsAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    for (const Ponto& p : kPontos) {
        if (ponto != QLatin1String(p.nome)) continue;
        if (p.marca)
            TfrmFrenteBD::aoMarcarProgresso = [p](const QString& m) {
                if (m.trimmed().startsWith(QString::fromLatin1(p.marca).trimmed())) paradaDoTeste(p.nome);
            };
        if (p.pontoTef)
            vk::tef::definePontoTef([p](const QString& t) {
                if (t == QLatin1String(p.pontoTef)) paradaDoTeste(p.nome);
            });
    }
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    passo5_VendaBalcao();
    ADD_FAILURE() << "the sale ended without stopping at " << ponto.toStdString();
}

} // namespace
