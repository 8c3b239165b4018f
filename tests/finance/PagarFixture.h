/*
 * Seeds two payees, a supplier, an open desk and a chart account, then gives payables tests a path
 * from building a title to reading back what was booked. titulo fills the title and its parcels,
 * grava stores it, codBarras finds a stored parcel, pagamento prepares its payment from the
 * balance on record, and paga books it. The row readers return the resulting tables as text lists
 * in a fixed order, so whole lists can be compared. Rows live in two databases, aplicativo and
 * caixaVKQ, and each is committed by its own call.
 */
#pragma once
// Payables on the test's databases: two payees (the first linked to supplier 5), an open desk,
// the chart account 02.001.001 of the cash book, the book on and the desk switch on.
#include "tests/core/FuncoesFixture.h"
#include "tests/support/PaginasRelatorio.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmRdp.h>
#include <data/Operacao.h>
#include <finance/payables/rules/TitulosPagar.h>

namespace vk::test {

class PagarFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // The return also skips the cash book connection and the three settings below, not only
        // the inserts.
        if (HasFatalFailure() || DbFixture::bancosDoPai()) return; // a child works on its parent's rows
        sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, CNPJ_CPF, COD_CAD_FOR, COD_CTB, ATIVO) VALUES "
                           "(1, 'ACME LTDA', 'FORNECEDOR', '11.222.333/0001-81', 5, '', 'T')"));
        sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, ATIVO) VALUES (2, 'LUZ E FORCA', 'DIVERSAS', 'T')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (5, 'ACME LTDA')"));
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        caixaVKQ->dtmConectBanco(true);
        // Level 3 with the codes 2, 1 and 1 is the account that the settings, titles and payments
        // here name as 02.001.001; change them together.
        naCaixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                               "VALUES (7, 'FORNECEDORES', 'D', 3, 2, 1, 1, 0, 0, 0)"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("edtPagarLancaCaixa"), QStringLiteral("LANCA CAIXA"));
        ajuste(QStringLiteral("pc_Pag_For"), QStringLiteral("02.001.001"));
    }

    // Leaves the change uncommitted in the cash book's main transaction; the caller commits with
    // dtmGestaoCommit, as SetUp does.
    void naCaixa(const QString& s)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.ExecSQL();
    }
    QStringList livro() { return linhasEm(*caixaVKQ, QStringLiteral("SELECT HISTORICO, VALOR, CONTA, CONTA_DIN FROM MOV_CAIXA ORDER BY NRO_MOV")); }
    QStringList historicos()
    {
        // Sorted by content and not by time of booking, so expected lists must be written in this
        // order.
        return linhas(QStringLiteral("SELECT TIP_LAN, HIS_CAI, VLR_LAN, NRO_CAI FROM HISTORICOCAIXA ORDER BY TIP_LAN, HIS_CAI, VLR_LAN"));
    }
    QStringList abertas(const QString& colunas = QStringLiteral("COD_FOR, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, DATA_VEN, VLR_TIT, TOT_PAR"))
    {
        return linhas(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM CONTASAPAGAR ORDER BY COD_FOR, NRO_TIT, NRO_PAR"));
    }
    QStringList pagas(const QString& colunas)
    {
        // DATA_PAG in the order separates rows that share payee, title and parcel.
        return linhas(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM CONTASPAGAS ORDER BY COD_FOR, NRO_TIT, NRO_PAR, DATA_PAG"));
    }

    // valor and n go both to the title and to geraParcelas, so the parcels are generated from the
    // same total and count the title states. The issue date is 30 days before the first due date:
    // 31/03 gives 01/03.
    vk::pagar::Titulo titulo(int codFor, const QString& numero, const vk::Decimal& valor, int n, const QDate& primeiro,
                             const QString& plano = QStringLiteral("02.001.001"))
    {
        vk::pagar::Titulo t;
        t.beneficiario = vk::pagar::leBeneficiario(*aplicativo, codFor);
        t.numero = numero;
        t.valor = valor;
        t.emissao = primeiro.addDays(-30);
        t.totalParcelas = n;
        t.planoConta = plano;
        t.empresa = QStringLiteral("1");
        vk::pagar::Geracao g;
        g.valorTitulo = valor;
        g.parcelas = n;
        g.primeiroVencimento = primeiro;
        t.parcelas = vk::pagar::geraParcelas(g);
        return t;
    }
    vk::Gravacao grava(const vk::pagar::Titulo& t, bool baixa = false)
    {
        // The desk choice, chart account and the 3 repeat what pagamento sets, so storing with
        // baixa and paying later use the same accounts.
        return vk::pagar::gravaTitulo(contexto(), *funcoes, t, baixa, {true, 0}, QStringLiteral("02.001.001"), 3);
    }
    int codBarras(const QString& numero, int parcela)
    {
        // The payee is not part of the search, so a test should not give two payees the same title
        // number and parcel.
        return valor(QStringLiteral("SELECT COD_BARRAS FROM CONTASAPAGAR WHERE NRO_TIT = :t AND NRO_PAR = :p"),
                     {{QStringLiteral("t"), numero}, {QStringLiteral("p"), parcela}})
            .toInt();
    }
    vk::Decimal saldo(int cod)
    {
        return valor(QStringLiteral("SELECT VLR_SALDO FROM CONTASAPAGAR WHERE COD_BARRAS = :c"), {{QStringLiteral("c"), cod}}).value<vk::Decimal>();
    }
    // A payment of the parcel as the window hands it.
    vk::pagar::Pagamento pagamento(int cod, const vk::Decimal& pago, const QDate& data, const vk::Decimal& devido)
    {
        vk::pagar::Pagamento p;
        p.codBarras = cod;
        // Read when the payment is built: one prepared before another payment is booked keeps the
        // earlier balance.
        p.saldoVisto = saldo(cod);
        p.data = data;
        p.pago = pago;
        p.devido = devido;
        p.historico = QStringLiteral("PAGO NO BANCO");
        p.planoConta = QStringLiteral("02.001.001");
        p.contaDinheiro = 3;
        p.caixa = {true, 0};
        return p;
    }
    vk::Gravacao paga(const vk::pagar::Pagamento& p) { return vk::pagar::pagaParcela(contexto(), *funcoes, p); }
    void credito(int cod, const QDate& data, const vk::Decimal& v)
    {
        // The same :v fills the current and the original value, so the credit starts wholly
        // unspent; COD_FOR is fixed at 1.
        sql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL) VALUES (:c, 1, :d, :v, :v)"),
            {{QStringLiteral("c"), cod}, {QStringLiteral("d"), data}, {QStringLiteral("v"), QVariant::fromValue(v)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

} // namespace vk::test
