// A sales invoice killed (SIGKILL) while it is stored: the parent runs the first day, opens the
// desk, takes the company's counter order and registers the invoices' natures and the slips'
// bank, and closes the program; a child (this test program run again on the same data folder,
// with the parent's peers) starts the program, types the order as an NF-e in the invoice entry
// (three instalments by bank slip), confirms it and dies at one point of the store or once it
// returned; the parent starts the program again through the login and finds the invoice whole
// (its row, items, titles, the stock moved once, the order billed, the desk and cash-book
// entries of its kind) or absent (none of it, the stock and the order as before), and no NF-e
// number drawn. The absent invoice is typed and stored again; either way the invoice is then
// issued and authorised with the number after the last one, there is one invoice of the order,
// and the month's close agrees.
#include "UmMesInterrompido.h"
#include "UmMes_vendas.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Decimal.h>
#include <platform/ui/DataGrid.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QToolButton>

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesInterrompido;

// Where the child dies. The statements are the store's, after it began (its invoice row):
// nothing is committed until the store ends.
const PontoDeParada kPontos[] = {
    {"linha_da_nota", "INSERT INTO NOTA_FISCAL", false},
    {"meio_do_estoque", "UPDATE MERCADORIAS", false},
    {"titulos", "INSERT INTO CONTASARECEBER", false},
    {"nota_gravada", nullptr, true},
};

class UmMesNota : public UmMesInterrompido {
protected:
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QString caixa = QStringLiteral("CAIXAVKQ.VKQ");
    const QString danfe = QStringLiteral("Danfe.vkq");

    // What the books hold of the company's invoices and around them.
    struct Estado {
        int ultima = 0; // the company's last invoice
        int notas = 0, itens = 0, titulos = 0, log = 0, pedidos = 0, desk = 0, livro = 0, numeroNfe = 0, obs = 0;
        QString total, parcelas, refri, agua;
    };
    Estado estado()
    {
        const QVariantMap c{{QStringLiteral("c"), codigoDaEmpresa()}};
        Estado e;
        e.ultima = ultimaNota();
        e.notas = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL WHERE COD_CLI = :c"), c).toInt();
        e.itens = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ITENS_NOTA WHERE COD_CLI = :c"), c).toInt();
        e.obs = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM OBSCORPONOTA WHERE COD_CLI = :c"), c).toInt();
        e.total = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_TOTAL), 0) FROM NOTA_FISCAL WHERE COD_CLI = :c"), c).toString();
        e.titulos = valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c"), c).toInt();
        e.parcelas = valorSql(receber, QStringLiteral("SELECT COALESCE(SUM(VLR_PAR), 0) FROM CONTASARECEBER WHERE COD_CLI = :c"), c).toString();
        e.log = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt();
        // The order still to be billed.
        e.pedidos = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA WHERE COD_CLI = :c AND CONDICIONAL = 'F'"), c).toInt();
        e.desk = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt();
        e.livro = valorSql(caixa, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")).toInt();
        e.numeroNfe = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_NOTA), 0) FROM NUMERO_NF WHERE TIPO_NOTA = 'NFE'")).toInt();
        const auto estoque = [&](int i) {
            return valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"),
                            {{QStringLiteral("b"), vk::test::vendas::produtosSt()[i].barras}})
                .toString();
        };
        e.refri = estoque(0);
        e.agua = estoque(1);
        return e;
    }
    bool liga(const char* chave)
    {
        return TextoParaBooleano(valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = UPPER(:k)"),
                                          {{QStringLiteral("k"), QLatin1String(chave)}})
                                     .toString()
                                     .trimmed());
    }
    // The company's last stored invoice (0 when none).
    int ultimaNota()
    {
        return valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_VEN), 0) FROM NOTA_FISCAL WHERE COD_CLI = :c"), {{QStringLiteral("c"), codigoDaEmpresa()}})
            .toInt();
    }

    // The invoice whole, once, over `antes`: its row, two items, three titles of its total, the
    // stock moved once with its two log rows, the order billed, the desk entry and cash-book
    // movements of its own only.
    void confereInteira(const Estado& antes, int nroVen)
    {
        const Estado e = estado();
        EXPECT_EQ(e.notas, antes.notas + 1);
        EXPECT_EQ(e.itens, antes.itens + 2);
        EXPECT_EQ(e.obs, antes.obs + 1);
        EXPECT_EQ(e.titulos, antes.titulos + 3);
        EXPECT_EQ(vk::Decimal::parse(e.parcelas) - vk::Decimal::parse(antes.parcelas), vk::Decimal::parse(e.total) - vk::Decimal::parse(antes.total));
        EXPECT_EQ(vk::Decimal::parse(e.refri), vk::Decimal::parse(antes.refri) - vk::Decimal(24));
        EXPECT_EQ(vk::Decimal::parse(e.agua), vk::Decimal::parse(antes.agua) - vk::Decimal(48));
        EXPECT_EQ(e.log, antes.log + 2);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE NRO_DOC = :v AND HIS_LOG STARTING WITH 'NF-S CFOP=5.102 '"),
                           {{QStringLiteral("v"), nroVen}})
                      .toInt(),
                  2);
        EXPECT_EQ(e.pedidos, antes.pedidos - 1) << "the order is billed";
        const QString nv = QString::number(nroVen);
        EXPECT_EQ(valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c AND NRO_TIT = :t"),
                           {{QStringLiteral("c"), codigoDaEmpresa()}, {QStringLiteral("t"), nv}})
                      .toInt(),
                  3);
        // The desk takes the sale on credit when the shop posts invoices to it; the cash book
        // gets nothing but this invoice's own movements.
        EXPECT_EQ(e.desk - antes.desk, liga("chkLib_Lanc_no_Caixa") ? 1 : 0);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE HIS_CAI STARTING WITH :h"),
                           {{QStringLiteral("h"), QStringLiteral("V.prazo ") + nv + QStringLiteral(" ")}})
                      .toInt(),
                  e.desk - antes.desk);
        EXPECT_EQ(valorSql(caixa, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO STARTING WITH :h"),
                           {{QStringLiteral("h"), QStringLiteral("Venda ") + nv + QStringLiteral(" ")}})
                      .toInt(),
                  e.livro - antes.livro);
        // Stored, not yet issued: no NF-e number drawn.
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt(), 0);
        EXPECT_EQ(e.numeroNfe, antes.numeroNfe);
    }

    // A new invoice begun from the company's order: the order search offers it no more, the
    // search is cancelled and the entry left (nothing typed, nothing asked).
    void pedidoNaoOferecido(TfrmVendasBDv40_v2& lista)
    {
        const QString pedido = valorSql(app, QStringLiteral("SELECT MAX(NRO_PACOTE) FROM PACOTEVENDA WHERE COD_CLI = :c"),
                                        {{QStringLiteral("c"), codigoDaEmpresa()}})
                                   .toString();
        esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
            ASSERT_NE(f, nullptr);
            esperaJanela(QStringLiteral("Pedido de venda"), [&](QDialog& busca) {
                auto* grade = busca.findChild<vk::ui::DataGrid*>(QStringLiteral("grid"));
                ASSERT_NE(grade, nullptr);
                const QAbstractItemModel* m = grade->model();
                for (int r = 0; m && !pedido.isEmpty() && r < m->rowCount(); ++r)
                    EXPECT_NE(m->data(m->index(r, 0)).toString().trimmed(), pedido) << "the billed order is offered again";
                foto(busca, QStringLiteral("mes8_pedido_faturado"));
                clica(busca, QStringLiteral("btnCancelar"));
            });
            clica(f->btnImportar[0]);
            EXPECT_EQ(f->tblItens.RecordCount(), 0);
            clica(f->btnSair);
        });
        // "Incluir" > "Nota fiscal", as the user picks it.
        ASSERT_TRUE(lista.actNotaFiscal->isVisible() && lista.actNotaFiscal->isEnabled());
        lista.actNotaFiscal->trigger();
    }

    // The invoice list opened from the main menu.
    void naLista(const std::function<void(TfrmVendasBDv40_v2&)>& trabalho)
    {
        abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
            auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
            ASSERT_NE(lista, nullptr);
            trabalho(*lista);
            if (lista->isVisible()) clica(lista->btnSair);
        });
    }
};

class UmMesNotaInterrompida : public UmMesNota {
protected:
    void interrompe(const PontoDeParada& p);
};

void UmMesNotaInterrompida::interrompe(const PontoDeParada& p)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Naturezas();
    ASSERT_FALSE(HasFatalFailure());
    const Estado antes = estado();
    ASSERT_EQ(antes.pedidos, 1) << "step 2 left no order for the company";

    // Killed in the child; the next start, through the login: the invoice whole or absent,
    // nothing in between.
    interrompeNoFilho(QStringLiteral("UmMesNotaFilho.*"), p);
    ASSERT_FALSE(HasFatalFailure());
    int nroVen = 0;
    if (p.gravado) {
        nroVen = ultimaNota();
        ASSERT_GT(nroVen, antes.ultima) << "the stored invoice is gone";
        confereInteira(antes, nroVen);
        // Typed again, the order is no longer offered to be invoiced.
        naLista([&](TfrmVendasBDv40_v2& lista) { pedidoNaoOferecido(lista); });
    } else {
        const Estado depois = estado();
        EXPECT_EQ(depois.notas, antes.notas);
        EXPECT_EQ(depois.itens, antes.itens);
        EXPECT_EQ(depois.obs, antes.obs);
        EXPECT_EQ(depois.titulos, antes.titulos);
        EXPECT_EQ(depois.parcelas, antes.parcelas);
        EXPECT_EQ(depois.refri, antes.refri);
        EXPECT_EQ(depois.agua, antes.agua);
        EXPECT_EQ(depois.log, antes.log);
        EXPECT_EQ(depois.pedidos, antes.pedidos) << "the order is still to be billed";
        EXPECT_EQ(depois.desk, antes.desk);
        EXPECT_EQ(depois.livro, antes.livro);
        EXPECT_EQ(depois.numeroNfe, antes.numeroNfe);
        // Typed and stored again from the order: whole, once.
        naLista([&](TfrmVendasBDv40_v2& lista) { nroVen = passo3_GravaNota(lista); });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(nroVen, 0);
        confereInteira(antes, nroVen);
    }
    ASSERT_FALSE(HasFatalFailure());

    // Issued from the list: authorised, with the number after the last one drawn.
    naLista([&](TfrmVendasBDv40_v2& lista) {
        passo3_EmiteNota(lista, nroVen);
        foto(lista, QStringLiteral("mes8_nota_emitida"));
    });
    ASSERT_FALSE(HasFatalFailure());
    const int numero = valorSql(app, QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt();
    EXPECT_EQ(numero, antes.numeroNfe + 1);
    EXPECT_EQ(valorSql(danfe, QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 55"), {{QStringLiteral("n"), numero}}).toInt(),
              4);
    const Estado fimDoDia = estado();
    EXPECT_EQ(fimDoDia.notas, antes.notas + 1) << "one invoice of the order";
    EXPECT_EQ(fimDoDia.titulos, antes.titulos + 3);
    EXPECT_EQ(fimDoDia.pedidos, antes.pedidos - 1);
    EXPECT_EQ(vk::Decimal::parse(fimDoDia.refri), vk::Decimal::parse(antes.refri) - vk::Decimal(24));
    EXPECT_EQ(vk::Decimal::parse(fimDoDia.agua), vk::Decimal::parse(antes.agua) - vk::Decimal(48));
    EXPECT_EQ(fimDoDia.numeroNfe, antes.numeroNfe + 1);
    ASSERT_FALSE(HasFatalFailure());

    // The month's close finds every book in agreement, NF-e numbers without a gap.
    passo7_FechamentoDoMes();
}

// One test written per point: each runs the program three times, and the scenario program's
// shards follow the tests written.
TEST_F(UmMesNotaInterrompida, KilledAfterTheInvoiceRowTheInvoiceIsAbsentAndEndsStoredOnce)
{
    interrompe(kPontos[0]);
}

TEST_F(UmMesNotaInterrompida, KilledMidStockMoveTheInvoiceIsAbsentAndEndsStoredOnce)
{
    interrompe(kPontos[1]);
}

TEST_F(UmMesNotaInterrompida, KilledAfterTheTitlesTheInvoiceIsAbsentAndEndsStoredOnce)
{
    interrompe(kPontos[2]);
}

TEST_F(UmMesNotaInterrompida, KilledAfterTheStoreTheInvoiceIsWholeAndIssuedOnce)
{
    interrompe(kPontos[3]);
}

// The child: runs only when started by the test above; it starts the program and stores the
// invoice until it dies.
class UmMesNotaFilho : public FilhoInterrompido<UmMesNota> {
protected:
    // Each point's child in a folder of its own: the points run side by side.
    QString pastaDoFilho() const override
    {
        return QStringLiteral("um_mes/interrompido_nota/") + qEnvironmentVariable("VORLEN_TESTE_PONTO");
    }
};

TEST_F(UmMesNotaFilho, StoresTheInvoiceAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontos);
    ASSERT_NE(p, nullptr);
    // Armed by the store's first statement, the invoice row: nothing before it counts.
    armaParada(*p, "INSERT INTO NOTA_FISCAL");
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    const PontoDeParada parada = *p;
    naLista([&](TfrmVendasBDv40_v2& lista) { passo3_GravaNota(lista, [parada] { paraAoRetornar(parada); }); });
    ADD_FAILURE() << "the invoice ended without stopping at " << p->nome;
}

} // namespace
