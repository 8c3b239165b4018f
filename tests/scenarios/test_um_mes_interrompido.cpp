// A supplier's payment killed (SIGKILL) while it is stored: the parent runs the first day, opens
// the desk, registers a payee and types its bill in the payables window, and closes the program;
// a child (this test program run again on the same data folder, with the parent's peers) starts
// the program, pays the bill and dies at one point; the parent starts the program again through
// the login and finds the payment whole or absent, then pays whatever is still open: the bill
// ends paid once, with one paid row and its desk entry; with the payment kept whole, the
// month's close agrees.
//
// A supplier's note killed while it is stored: the parent registers what the note needs and
// writes its file, the child enters the file through the purchase windows and dies in the middle
// of the store or once it returned; the restart finds the note whole or absent, and the same file
// entered again ends with the note stored once (or refused as already stored).
#include "UmMesInterrompido.h"

#include <platform/db/Decimal.h>

#include <QComboBox>

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesInterrompido;

// Where the child dies: in the middle of the store (after the paid row is written, or after the
// open parcel is taken away: nothing committed yet), or once the store came back (committed, the
// program never closed).
const PontoDeParada kPontos[] = {
    {"linha_paga", "INSERT INTO CONTASPAGAS", false},
    {"parcela_baixada", "DELETE FROM CONTASAPAGAR", false},
    {"pagamento_gravado", nullptr, true},
};

constexpr const char* kBeneficiario = "ENERGIA DO VALE";
constexpr const char* kTitulo = "FAT-0042";

class UmMesPagamento : public UmMesInterrompido {
protected:
    // The bill typed in "Lançar contas": one parcel of 350,00 due in 30 days.
    void lancaConta()
    {
        registra(QStringLiteral("CONTASDIVERSAS1"), QStringLiteral("mes8_beneficiario"),
                 [](QDialog& j) { digita(j, QStringLiteral("edtnome"), QLatin1String(kBeneficiario)); });
        ASSERT_FALSE(HasFatalFailure());
        abreJanela(QStringLiteral("LanarContas1"), [this](QDialog& j) {
            clica(j, QStringLiteral("btnIncluir"));
            escolhe(j, QStringLiteral("edtCadastro"), QLatin1String(kBeneficiario));
            digita(j, QStringLiteral("edtTit"), QLatin1String(kTitulo));
            digita(j, QStringLiteral("edtVTit"), QStringLiteral("350,00"));
            digita(j, QStringLiteral("edtPar"), QStringLiteral("1"));
            clica(j, QStringLiteral("GeraParcelas"));
            foto(j, QStringLiteral("mes8_conta_lancada"));
            clica(j, QStringLiteral("btnConfirma"));
            clica(j, QStringLiteral("btnSair"));
        });
    }

    // The bill paid in full in "Efetuar pagamentos": the payee chosen, its parcel shown with
    // what is due, the payment confirmed.
    void pagaConta()
    {
        abreJanela(QStringLiteral("EfetuarPagamentos1"), [this](QDialog& j) {
            escolhe(j, QStringLiteral("edtCadastro"), QLatin1String(kBeneficiario));
            foto(j, QStringLiteral("mes8_pagamento"));
            dialogs.expect(QStringLiteral("Confirma pagamento?")).click(QStringLiteral("Sim"));
            clica(j, QStringLiteral("btnConfirma"));
            if (j.isVisible()) clica(j, QStringLiteral("btnSair"));
        });
    }

    // What the bill holds: open parcels' balance, paid rows, their desk entries.
    struct Estado {
        double aberto = 0;
        int abertas = 0, pagas = 0, caixa = 0;
        double pago = 0;
    };
    Estado estado()
    {
        Estado e;
        const QString app = QStringLiteral("Aplicativo.vkq");
        const QVariantMap t{{QStringLiteral("t"), QLatin1String(kTitulo)}};
        e.abertas = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR WHERE NRO_TIT = :t"), t).toInt();
        e.aberto = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASAPAGAR WHERE NRO_TIT = :t"), t).toDouble();
        e.pagas = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASPAGAS WHERE NRO_TIT = :t"), t).toInt();
        e.pago = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_PAG), 0) FROM CONTASPAGAS WHERE NRO_TIT = :t"), t).toDouble();
        e.caixa = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE HIS_CAI STARTING WITH :h"),
                           {{QStringLiteral("h"), QStringLiteral("Pag. ") + QLatin1String(kTitulo) + QStringLiteral(" / ")}})
                      .toInt();
        return e;
    }
    // Whether the payables send payments to the desk.
    bool lancaNoCaixa()
    {
        return valorSql(QStringLiteral("Aplicativo.vkq"),
                        QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'EDTPAGARLANCACAIXA'"))
                   .toString()
                   .trimmed()
            == QLatin1String("LANCA CAIXA");
    }
};

class UmMesPagamentoInterrompido : public UmMesPagamento {
protected:
    void interrompe(const PontoDeParada& p);
};

void UmMesPagamentoInterrompido::interrompe(const PontoDeParada& p)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    lancaConta();
    ASSERT_FALSE(HasFatalFailure());
    const Estado antes = estado();
    ASSERT_EQ(antes.abertas, 1);
    ASSERT_NEAR(antes.aberto, 350.00, 0.005);
    ASSERT_EQ(antes.pagas, 0);

    // Killed in the child; the next start, through the login: the payment whole or absent,
    // nothing in between.
    interrompeNoFilho(QStringLiteral("UmMesPagamentoFilho.*"), p);
    ASSERT_FALSE(HasFatalFailure());
    const int entradas = lancaNoCaixa() ? 1 : 0;
    const Estado depois = estado();
    if (p.gravado) {
        EXPECT_EQ(depois.abertas, 0);
        EXPECT_EQ(depois.pagas, 1);
        EXPECT_NEAR(depois.pago, 350.00, 0.005);
        EXPECT_EQ(depois.caixa, entradas);
    } else {
        EXPECT_EQ(depois.abertas, 1);
        EXPECT_NEAR(depois.aberto, 350.00, 0.005);
        EXPECT_EQ(depois.pagas, 0);
        EXPECT_EQ(depois.caixa, 0);
    }

    // Paid again where it is still open; the payee's list holds nothing more to pay.
    if (!p.gravado) {
        pagaConta();
        ASSERT_FALSE(HasFatalFailure());
    }
    abreJanela(QStringLiteral("EfetuarPagamentos1"), [this](QDialog& j) {
        escolhe(j, QStringLiteral("edtCadastro"), QLatin1String(kBeneficiario));
        auto* grade = j.findChild<QTableView*>(QStringLiteral("gridParcelas"));
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(grade->model()->rowCount(), 0) << "the bill is still offered for payment";
        foto(j, QStringLiteral("mes8_pago_uma_vez"));
        clica(j, QStringLiteral("btnSair"));
    });
    const Estado fimDoDia = estado();
    EXPECT_EQ(fimDoDia.abertas, 0);
    EXPECT_EQ(fimDoDia.pagas, 1);
    EXPECT_NEAR(fimDoDia.pago, 350.00, 0.005);
    EXPECT_EQ(fimDoDia.caixa, entradas);

    // The month's close finds every book in agreement with the payment the restart kept (run
    // once: each case is near the scenario shards' time limit).
    if (p.gravado) passo7_FechamentoDoMes();
}

// One test written per point: each runs the program three times (about three minutes), and the
// scenario program's shards follow the tests written.
TEST_F(UmMesPagamentoInterrompido, KilledAfterThePaidRowThePaymentIsAbsentAndEndsPaidOnce)
{
    interrompe(kPontos[0]);
}

TEST_F(UmMesPagamentoInterrompido, KilledAfterTheParcelLeftThePaymentIsAbsentAndEndsPaidOnce)
{
    interrompe(kPontos[1]);
}

TEST_F(UmMesPagamentoInterrompido, KilledAfterTheStoreThePaymentIsWholeAndPaidOnce)
{
    interrompe(kPontos[2]);
}

// The child: runs only when started by the test above; it starts the program and pays until it
// dies.
using UmMesPagamentoFilho = FilhoInterrompido<UmMesPagamento>;

TEST_F(UmMesPagamentoFilho, PaysAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontos);
    ASSERT_NE(p, nullptr);
    armaParada(*p);
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    pagaConta();
    paraAoRetornar(*p);
    ADD_FAILURE() << "the payment ended without stopping at " << p->nome;
}

// --- the supplier's note ----------------------------------------------------------------------

constexpr int kNotaDoFornecedor = 4521; // the note of the month's first step

// Where the child dies: after the note's header and first item are written (nothing committed),
// or once the store came back (committed, the prices not yet reviewed).
const PontoDeParada kPontosCompra[] = {
    {"primeiro_item", "INSERT INTO ITENSCOMPRA", false},
    {"compra_gravada", nullptr, true},
};

class UmMesCompraInterrompida : public UmMesInterrompido {
protected:
    void interrompe(const PontoDeParada& p);

    // What the books hold of the note and around it.
    struct Estado {
        int compras = 0, itens = 0, titulos = 0, log = 0, pagar = 0;
        QString total, parcelas, estoque;
    };
    Estado estado()
    {
        const QString app = QStringLiteral("Aplicativo.vkq");
        const QVariantMap n{{QStringLiteral("n"), kNotaDoFornecedor}};
        Estado e;
        e.compras = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM COMPRAS WHERE NRO_NOT = :n"), n).toInt();
        e.itens = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ITENSCOMPRA WHERE NRO_NOT = :n"), n).toInt();
        e.titulos = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR WHERE NRO_NOTA = :n"), n).toInt();
        e.log = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE NRO_DOC = :n"), n).toInt();
        e.pagar = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt();
        e.total = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_TOT), 0) FROM COMPRAS WHERE NRO_NOT = :n"), n).toString();
        e.parcelas = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_PAR), 0) FROM CONTASAPAGAR WHERE NRO_NOTA = :n"), n).toString();
        e.estoque = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(QTD_EST), 0) FROM MERCADORIAS")).toString();
        return e;
    }
    // The stock the note's items bring.
    QString quantidadeDaNota()
    {
        return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT COALESCE(SUM(QTD_TOTAL), 0) FROM ITENSCOMPRA WHERE NRO_NOT = :n"),
                        {{QStringLiteral("n"), kNotaDoFornecedor}})
            .toString();
    }
};

void UmMesCompraInterrompida::interrompe(const PontoDeParada& p)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    QString arquivo;
    passo1_ArquivoDaCompra(arquivo);
    ASSERT_FALSE(HasFatalFailure());
    const Estado antes = estado();
    ASSERT_EQ(antes.compras, 0);
    ASSERT_EQ(antes.titulos, 0);

    // Killed in the child, which enters the file written here; the next start, through the
    // login: the note whole or absent, nothing in between.
    interrompeNoFilho(QStringLiteral("UmMesCompraFilho.*"), p, {{QStringLiteral("VORLEN_TESTE_ARQUIVO"), arquivo}});
    ASSERT_FALSE(HasFatalFailure());
    const Estado depois = estado();
    if (p.gravado) {
        EXPECT_EQ(depois.compras, 1);
        EXPECT_EQ(depois.itens, 12);
        EXPECT_EQ(depois.log, 12);
        EXPECT_EQ(depois.titulos, 3);
        EXPECT_EQ(depois.pagar, antes.pagar + 3);
        EXPECT_EQ(vk::Decimal::parse(depois.parcelas), vk::Decimal::parse(depois.total));
        EXPECT_EQ(vk::Decimal::parse(depois.estoque), vk::Decimal::parse(antes.estoque) + vk::Decimal::parse(quantidadeDaNota()));
        // Entered again: refused at load as already stored, nothing changes.
        passo1_CompraRecusada(arquivo);
    } else {
        EXPECT_EQ(depois.compras, 0);
        EXPECT_EQ(depois.itens, 0);
        EXPECT_EQ(depois.log, 0);
        EXPECT_EQ(depois.titulos, 0);
        EXPECT_EQ(depois.pagar, antes.pagar);
        EXPECT_EQ(vk::Decimal::parse(depois.estoque), vk::Decimal::parse(antes.estoque));
        // Entered again from the same file: stored whole and checked, then refused once more.
        passo1_LancaCompra(arquivo);
    }
    ASSERT_FALSE(HasFatalFailure());
    const Estado fimDoDia = estado();
    EXPECT_EQ(fimDoDia.compras, 1);
    EXPECT_EQ(fimDoDia.itens, 12);
    EXPECT_EQ(fimDoDia.log, 12);
    EXPECT_EQ(fimDoDia.titulos, 3);
    EXPECT_EQ(fimDoDia.pagar, antes.pagar + 3);
    EXPECT_EQ(vk::Decimal::parse(fimDoDia.estoque), vk::Decimal::parse(antes.estoque) + vk::Decimal::parse(quantidadeDaNota()));
}

TEST_F(UmMesCompraInterrompida, KilledAfterTheFirstItemTheNoteIsAbsentAndEndsStoredOnce)
{
    interrompe(kPontosCompra[0]);
}

TEST_F(UmMesCompraInterrompida, KilledAfterTheStoreTheNoteIsWholeAndRefusedAgain)
{
    interrompe(kPontosCompra[1]);
}

// The child: starts the program and enters the supplier's file until it dies.
using UmMesCompraFilho = FilhoInterrompido<UmMesInterrompido>;

TEST_F(UmMesCompraFilho, EntersTheNoteAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontosCompra);
    ASSERT_NE(p, nullptr);
    armaParada(*p);
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    const PontoDeParada parada = *p;
    passo1_LancaCompra(qEnvironmentVariable("VORLEN_TESTE_ARQUIVO"), [parada] { paraAoRetornar(parada); });
    ADD_FAILURE() << "the note ended without stopping at " << p->nome;
}

} // namespace
