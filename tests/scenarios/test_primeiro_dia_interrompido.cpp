// The first day again, with the counter killed (SIGKILL) in the middle of the counter sale: the
// parent runs the day up to the opened cash desk and closes the program; a child (this test
// program run again on the same data folder, with the same peers) starts the program, sells and
// dies at one point; the parent starts the program again, opens the counter (which recovers what
// it can) and finds the sale either stored whole with its NFC-e authorised, or absent with
// nothing of it anywhere; then the day goes on with the same sale, and the NFC-e numbers have no
// gap and no repeat.
#include "PrimeiroDia.h"

#include <platform/os/Drives.h>
#include <pos/counter/frmFrenteBD.h>
#include <tests/support/ProcessoFilho.h>

#include <QDir>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

using vk::test::PrimeiroDia;

// Where the child dies: after the second item; once the NFC-e was authorised (the close's mark
// "71 / "); in the middle of storing ("14 / "). At the two marks the card payment was approved:
// the program tells at the login that it waits for the interrupted sale, and the counter stores
// the sale and confirms the payment.
struct Ponto {
    const char* nome;
    const char* marca; // the close's progress mark it dies at (none: the step itself stops)
};
const Ponto kPontos[] = {{"item", nullptr}, {"nfce_autorizada", "71 / "}, {"gravacao", "14 / "}};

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

TEST_P(PrimeiroDiaInterrompido, TheSaleIsStoredWholeAndAuthorisedOrAbsentAndTheNumbersHaveNoGap)
{
    passo1_PrimeiroInicio();
    ASSERT_FALSE(HasFatalFailure());
    passo2_Configuracoes();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Cadastros();
    ASSERT_FALSE(HasFatalFailure());
    passo4_AberturaCaixa();
    ASSERT_FALSE(HasFatalFailure());
    const Contagem antes = conta();
    encerraPrograma();

    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("PrimeiroDiaFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam().nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam().nome))) << fim.saida.toStdString();

    // The next start, and the counter opened again: an NFC-e authorised for a sale not stored is
    // offered to the cashier, who stores it.
    // A card payment approved for the sale waits for the counter, which resolves it with the sale.
    iniciaPrograma(false, [this] {
        if (GetParam().marca) dialogs.expect(QStringLiteral("aguarda a venda interrompida")).accept();
    });
    ASSERT_FALSE(HasFatalFailure());
    const bool autorizada = conta().autorizadas > antes.autorizadas;
    const bool gravada = conta().cupons > antes.cupons;
    abreJanela(QStringLiteral("PDV1"), [&](QDialog& janela) {
        auto* f = qobject_cast<TfrmFrenteBD*>(&janela);
        ASSERT_NE(f, nullptr);
        if (autorizada && !gravada) {
            dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
            dialogs.expect(QStringLiteral("gravada.")).accept();
            // The sale stored, its card payment is confirmed; its DANFE is still to be printed.
            dialogs.expect(QStringLiteral("Última transação TEF foi confirmada")).accept();
            dialogs.expect(QStringLiteral("não foi impressa")).accept();
        }
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->PrimeiraAtivacao; }, 5000));
        foto(janela, QStringLiteral("passo8_frente_reaberta_") + QLatin1String(GetParam().nome));
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dialogs.pending(), 0);

    // Whole or nothing: the coupon, its two items, its NFC-e, its desk entry and its stock move
    // together.
    const Contagem depois = conta();
    if (depois.cupons == antes.cupons) {
        EXPECT_EQ(depois, antes) << "a sale absent left something behind";
    } else {
        EXPECT_EQ(depois.cupons, antes.cupons + 1) << depois;
        EXPECT_EQ(depois.itens, antes.itens + 2) << depois;
        EXPECT_EQ(depois.autorizadas, antes.autorizadas + 1) << depois;
        EXPECT_GT(depois.lancamentos, antes.lancamentos) << depois;
        EXPECT_NE(depois.estoque, antes.estoque);
    }
    // A sale whose NFC-e was authorised is never lost.
    if (autorizada) {
        EXPECT_EQ(depois.cupons, antes.cupons + 1);
    }

    // The day goes on: the same sale sold again is stored whole, and the NFC-e numbers of the day
    // run from the first without a gap or a repeat (a number taken by the sale that was lost is
    // given back).
    passo5_VendaBalcao();
    ASSERT_FALSE(HasFatalFailure());
    const auto numeros = linhasSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 65 "
                                                                                "AND STATUS_NFE IN (2, 5) ORDER BY NRO_NOTA"));
    ASSERT_FALSE(numeros.isEmpty());
    for (int i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i][0].toInt(), numeros[0][0].toInt() + i) << "NFC-e numbers";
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
    for (const Ponto& p : kPontos)
        if (p.marca && ponto == QLatin1String(p.nome))
            TfrmFrenteBD::aoMarcarProgresso = [p](const QString& m) {
                if (m.trimmed().startsWith(QString::fromLatin1(p.marca).trimmed())) paradaDoTeste(p.nome);
            };
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    passo5_VendaBalcao();
    ADD_FAILURE() << "the sale ended without stopping at " << ponto.toStdString();
}

} // namespace
