// A TEF manager that misbehaves at the close of a counter sale: an approval for less than the
// amount asked or with an amount that is not a number is undone and never stored as paid; a
// manager that acknowledges and never answers, or answers garbage, gives the counter back after
// the bounded wait with "Tempo de espera esgotado"; one that stops answering the ATV check before
// the confirmation leaves the stored sale's payment for the pending check, which confirms it.
#include "FechamentoTefFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using vk::Decimal;

namespace {

class FechamentoTefFalhas : public vk::test::FechamentoTefFixture {};

struct ManagerFalho {
    const char* nome;
    const char* tipo;
    const char* roteiro;
    QStringList mensagens; // what the cashier is told, in order
    bool desfeito;         // an NCN undoes the approval
    QStringList sobram;    // exchange files that stay (the timed-out request's record)
};

class ManagerFalhoNoFechamento : public FechamentoTefFalhas, public ::testing::WithParamInterface<ManagerFalho> {};

TEST_P(ManagerFalhoNoFechamento, NothingIsStoredAsPaidAndTheReceiptStaysOpenForAnotherForm)
{
    const ManagerFalho& p = GetParam();
    const QString tipo = QLatin1String(p.tipo);
    ligaTefNaFrente({tipo});
    auto& g = iniciaGerenciador(tipo, QLatin1String(p.roteiro));
    vendeComFormas(1, Decimal(20)); // 20.00 "Cartao Credito"
    for (const QString& m : p.mensagens) dialogs.expect(m).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    EXPECT_EQ(cuponsGravados(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_TRUE(form->edtVlrPago1->hasFocus());
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("CNF")));
    EXPECT_EQ(g.tipos().contains(QStringLiteral("NCN")), p.desfeito) << g.tipos().join(' ').toStdString();
    EXPECT_EQ(arquivosDoPagamento(tipo), p.sobram) << arquivosDoPagamento(tipo).join(' ').toStdString();
    EXPECT_FALSE(sim->papel().contains(QStringLiteral("LINHA 1 DO COMPROVANTE")));

    // The same sale in cash: closed and stored once.
    form->comboForma->setCurrentIndex(0);
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT FORMA_PAG, VLR_PAG FROM CUPOM_FISCAL")).size(), 1);
}

const QString kMenos = QStringLiteral("O TEF aprovou R$ 15,00, menos que os R$ 20,00 pedidos.");
const QString kInvalido = QStringLiteral("O TEF aprovou o pagamento sem um valor válido");
const QString kEsgotado = QStringLiteral("Tempo de espera esgotado");

INSTANTIATE_TEST_SUITE_P(
    Casos, ManagerFalhoNoFechamento,
    ::testing::Values(
        ManagerFalho{"SitefAprovaMenos", vk::tef::kSitef, "CRT aprova valor=1500\n", {QStringLiteral("Transação não Efetuada"), kMenos}, true, {}},
        ManagerFalho{"SitefValorTexto", vk::tef::kSitef, "CRT aprova valor=vinte_reais\n", {QStringLiteral("Transação não Efetuada"), kInvalido}, true, {}},
        ManagerFalho{"SitefAcrescimoTexto", vk::tef::kSitef, "CRT aprova campo200=5,00\n", {QStringLiteral("Transação não Efetuada"), kInvalido}, true, {}},
        ManagerFalho{"SitefSemValor", vk::tef::kSitef, "CRT aprova valor=\n", {QStringLiteral("Transação não Efetuada"), kInvalido}, true, {}},
        ManagerFalho{"DiscadoAprovaMenos", vk::tef::kPaygo, "CRT aprova valor=1500\n", {QStringLiteral("Cancelada a Transação"), kMenos}, true, {}},
        ManagerFalho{"DiscadoValorTexto", vk::tef::kPaygo, "CRT aprova valor=20.00\n", {QStringLiteral("Cancelada a Transação"), kInvalido}, true, {}},
        ManagerFalho{"SitefNuncaResponde", vk::tef::kSitef, "CRT so_ack\n", {kEsgotado}, false, {QStringLiteral("INTPOS.ESG")}},
        ManagerFalho{"DiscadoNuncaResponde", vk::tef::kPaygo, "CRT so_ack\n", {kEsgotado}, false, {QStringLiteral("INTPOS.ESG")}},
        ManagerFalho{"SitefLixo", vk::tef::kSitef, "CRT lixo\n", {kEsgotado}, false, {QStringLiteral("INTPOS.ESG")}},
        ManagerFalho{"DiscadoLixo", vk::tef::kPaygo, "CRT lixo\n", {kEsgotado}, false, {QStringLiteral("INTPOS.ESG")}}),
    [](const ::testing::TestParamInfo<ManagerFalho>& i) { return std::string(i.param.nome); });

// The manager approves, then answers no ATV before the confirmation: the counter does not hang.
// The sale is stored, the cashier is told the payment waits, and the pending check (the manager
// back) confirms it; a late approval of a timed-out request is undone at the next request.
TEST_F(FechamentoTefFalhas, AManagerSilentBeforeTheConfirmationLeavesItToThePendingCheck)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo), QStringLiteral("ATV aprova\nCRT aprova\nATV mudo\nATV mudo\nATV mudo\n"));
    vendeComFormas(1, Decimal(20));
    for (int i = 0; i < 3; ++i) dialogs.expect(QStringLiteral("Gerenciador padrão não esta ATIVO")).accept();
    dialogs.expect(QStringLiteral("O gerenciador do TEF não respondeu.")).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(cuponsGravados(), 1);
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("CNF")));
    EXPECT_FALSE(form->PanelFec->isVisible());
    // Printed, not confirmed: the answer's copy without its marker.
    EXPECT_EQ(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)), (QStringList{"INTPOS.001", "INTPOS.001"}));

    dialogs.expect(QStringLiteral("Última transação TEF foi confirmada")).accept();
    EXPECT_EQ(discado().Verifica_Transacao_Pendente(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos().last(), QStringLiteral("CNF"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
}

TEST_F(FechamentoTefFalhas, ALateApprovalOfATimedOutRequestIsUndoneAtTheNextRequest)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    // Answered after the counter gave up (240 polls of 500 ms), then the next sale approved.
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo), QStringLiteral("CRT aprova resposta=125000\n"));
    vendeComFormas(1, Decimal(20));
    dialogs.expect(kEsgotado).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(cuponsGravados(), 0);
    espera(10000); // the late approval arrives

    dialogs.expect(QStringLiteral("Cancelada a Transação")).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(cuponsGravados(), 1);
    const QStringList tipos = g.tipos();
    EXPECT_EQ(tipos.count(QStringLiteral("NCN")), 1) << tipos.join(' ').toStdString();
    EXPECT_EQ(tipos.last(), QStringLiteral("CNF"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
}

} // namespace
