/*
 * Builds the service-order library on top of the base fixture and gives tests one path through it:
 * describe an order, store it with the real rule, then read the databases back as text. The
 * fixture owns two library objects and lends them out through the globals ger_uteis and
 * frmFuncoesAplicativo, so these point to live objects only between criaBiblioteca and
 * fechaBiblioteca. Stock has two independent readings, the stored figure and the sum of its log,
 * formatted alike so that a test can compare them as strings.
 */
#pragma once
// Service orders on the test's databases: the business library, two products with stock 100,
// a customer, and helpers that read stock and its log back.
#include <tests/support/BusinessFixture.h>
#include <tests/support/Fiacao.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <service/rules/OrdemServico.h>

#include <QDate>

namespace vk::test {

class OrdemFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the seeding would run on databases that failed to open.
        if (HasFatalFailure()) return;
        criaBiblioteca();
        if (bancosDoPai()) return; // a child works on its parent's rows
        for (int p : {1, 2}) produto(p, 100);
        cliente(7, QStringLiteral("JOAO DA SILVA"));
    }
    void TearDown() override
    {
        // The library was built on the base fixture's context, so it goes first. After
        // fechaModulos this second call does nothing, since both pointers are already empty.
        fechaBiblioteca();
        BusinessFixture::TearDown();
    }
    void fechaModulos() override
    {
        fechaBiblioteca();
        BusinessFixture::fechaModulos();
    }
    void reabreModulos() override
    {
        // Mirror of fechaModulos: the modules must be back before the library is built on their
        // context.
        BusinessFixture::reabreModulos();
        criaBiblioteca();
    }
    void criaBiblioteca()
    {
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        // Published before funcoes is constructed, so that code reached from its constructor
        // already finds the global set.
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void fechaBiblioteca()
    {
        // Each global is cleared before its object is destroyed, and the objects go in reverse
        // order of creation.
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
    }
    void cliente(int codigo, const QString& nome)
    {
        receber->dtmConectBanco(true);
        // Matching on CODIGO makes a second call with the same code overwrite the row instead of
        // adding another.
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (:c, :n, 'A') MATCHING (CODIGO)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // A new order of the customer with product lines (code, quantity, unit price).
    vk::os::Ordem novaOrdem(int numero, int status, QList<std::tuple<int, QString, QString>> linhas)
    {
        vk::os::Ordem o;
        o.codOrdem = numero;
        o.statusGravar = status;
        // The customer that SetUp inserts; product lines likewise need code 1 or 2 to find seeded
        // stock.
        o.cab.codCli = 7;
        o.cab.nomeCliente = QStringLiteral("JOAO DA SILVA");
        o.cab.dataEntrada = QDate(2026, 12, 1);
        o.cab.descricao = QStringLiteral("REVISAO");
        o.pastaPrograma = folder();
        for (const auto& [p, q, u] : linhas) {
            vk::os::LinhaProduto l;
            l.codMer = p;
            // Quantity and price arrive as text so that they never pass through a binary double.
            l.quantidade = vk::Decimal::parse(q);
            l.unitario = vk::Decimal::parse(u);
            l.dataLan = QDate(2026, 12, 1);
            o.produtos << l;
        }
        return o;
    }
    vk::os::OrdemGravada grava(vk::os::Ordem& o) { return vk::os::GravaOrdem(contexto(), *funcoes, o); }

    // QTD_EST of a product, as stored ("97.000").
    QString estoque(int produto)
    {
        return valor(QStringLiteral("SELECT CAST(CAST(QTD_EST AS NUMERIC(15,3)) AS VARCHAR(24)) FROM MERCADORIAS WHERE COD_RED = :p"), {{QStringLiteral("p"), produto}})
            .toString();
    }
    // The stock log of a product: "oper quantity text", oldest first.
    QStringList logEstoque(int produto)
    {
        // RDB$DB_KEY is the physical record position, which follows the order of writing while
        // rows are only appended.
        return linhas(QStringLiteral("SELECT OPER, CAST(QTD_EST_LOG AS VARCHAR(24)), HIS_LOG FROM LOGESTOQUE WHERE COD_MER = %1 ORDER BY RDB$DB_KEY").arg(produto));
    }
    // 100 plus what the log says came in, less what it says went out: the stock the log stands for.
    QString estoquePeloLog(int produto)
    {
        // An empty log sums to NULL, which COALESCE turns into 0, giving "100.000"; a single '-'
        // row of 3 gives "97.000". The 100 must stay equal to the stock set in SetUp.
        return valor(QStringLiteral("SELECT CAST(CAST(100 + COALESCE(SUM(CASE WHEN OPER = '+' THEN QTD_EST_LOG ELSE -QTD_EST_LOG END), 0) AS NUMERIC(15,3)) AS VARCHAR(24)) "
                                    "FROM LOGESTOQUE WHERE COD_MER = :p"),
                     {{QStringLiteral("p"), produto}})
            .toString();
    }
    int conta(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        // Both arguments are pasted in as SQL text; the default condition keeps the WHERE valid
        // and counts the whole table.
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE ") + onde).toInt();
    }

    void abreCaixa(int nro = 1, const QString& tipo = QStringLiteral("A"))
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (:n, :t, CURRENT_DATE, "
                           "CURRENT_DATE, '08:00', 'ANA', 500, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("t"), tipo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The cash book on, with its reversal accounts (1.1.1 cash sales, 1.1.3 customers' payments).
    void caixaGeral()
    {
        for (const char* k : {"chkLib_Lanc_Cx_Geral", "chk4CaixaGeral", "chkLancaCx_V_Prazo"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
        ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.3"));
        ajuste(QStringLiteral("pc_Ven_din"), QStringLiteral("5"));
        ajuste(QStringLiteral("pc_Rec_din"), QStringLiteral("6"));
        caixaVKQ->dtmConectBanco(true);
        // n3 = 1 writes account 11 with levels 1.1.1 and n3 = 3 writes account 13 with levels
        // 1.1.3, the two accounts named in the settings above. The list alternates column and
        // value.
        for (int n3 : {1, 3})
            caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", QString::number(10 + n3), "NOM_CON", "CONTA", "TIP_CON", "D", "COD_N1", "1",
                                                             "COD_N2", "1", "COD_N3", QString::number(n3), "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // The desk entries in the order written: "kind|amount|text".
    QStringList lancamentos()
    {
        return linhas(QStringLiteral("SELECT TIP_LAN, CAST(CAST(VLR_LAN AS NUMERIC(15,2)) AS VARCHAR(20)), HIS_CAI FROM HISTORICOCAIXA ORDER BY RDB$DB_KEY"));
    }
    QStringList caixaGeralMovimentos()
    {
        return linhasEm(*caixaVKQ, QStringLiteral("SELECT CONTA, CAST(CAST(VALOR AS NUMERIC(15,2)) AS VARCHAR(20)), CONTA_DIN, HISTORICO FROM MOV_CAIXA "
                                                  "ORDER BY NRO_MOV"));
    }
    int contaRec(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        // The two-argument arg() fills both places in one pass, so a "%1" inside the condition is
        // left alone.
        return rec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toInt();
    }

    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
};

} // namespace vk::test
