// Step 2 of the month: the registers a company's sales need (an NF-e tax rule with ST, two
// products under it, a company customer of the state and one of another state), a sales order
// typed at the counter for the company, and goods on approval for the second customer: part of
// them brought back at the settlement, the rest billed in cash.
#include "UmMes.h"
#include "UmMes_vendas.h"

#include <sales/orders/frmCondicional_Ajustes_v2.h>
#include <sales/orders/frmCondicionalBD_V2.h>
#include <sales/orders/frmFaturarCondicional.h>
#include <sales/orders/frmFechamento.h>
#include <sales/orders/frmPacoteBD_V2.h>
#include <sales/orders/frm_PDV_Fechamento.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace vk::test {

const QList<vendas::Cliente>& vendas::clientes()
{
    // Valid CNPJs (their check digits computed) and towns the IBGE list knows.
    static const QList<Cliente> c{
        {QStringLiteral("DISTRIBUIDORA GAUCHA DE BEBIDAS LTDA"), QStringLiteral("45.678.912/0001-55"), QStringLiteral("0240012345"),
         QStringLiteral("AV. ASSIS BRASIL, 1200"), QStringLiteral("PASSO D'AREIA"), QStringLiteral("91010-000"), QStringLiteral("PORTO ALEGRE"),
         QStringLiteral("RS")},
        {QStringLiteral("EMPÓRIO CATARINENSE LTDA"), QStringLiteral("33.445.566/0001-86"), QStringLiteral("251234567"),
         QStringLiteral("RUA FELIPE SCHMIDT, 300"), QStringLiteral("CENTRO"), QStringLiteral("88010-000"), QStringLiteral("FLORIANOPOLIS"),
         QStringLiteral("SC")},
    };
    return c;
}

const QList<vendas::ProdutoSt>& vendas::produtosSt()
{
    static const QList<ProdutoSt> p{
        {QStringLiteral("7891000200018"), QStringLiteral("REFRIGERANTE COLA 2L"), QStringLiteral("22021000"), QStringLiteral("5,50"),
         QStringLiteral("60"), QStringLiteral("8,80"), QStringLiteral("120")},
        {QStringLiteral("7891000200025"), QStringLiteral("AGUA MINERAL 500ML"), QStringLiteral("22011000"), QStringLiteral("1,20"),
         QStringLiteral("100"), QStringLiteral("2,40"), QStringLiteral("200")},
    };
    return p;
}

void UmMes::passo2_PedidoECondicional()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();

    // The NF-e tax rule of the drinks: CSOSN 201 (the Simples Nacional's ST with credit), the
    // state's 17 % deducted from the ST by a 40 % margin at 17 %.
    BotoesRegistro nfe;
    nfe.incluir = QStringLiteral("btnIncluirNfe");
    registra(QStringLiteral("TRIBUTAOICMS1"), QStringLiteral("mes2_icms_st"), [](QDialog& j) {
        digita(j, QStringLiteral("edtDescricao"), QLatin1String(vendas::kRegraSt));
        escolhe(j, QStringLiteral("edtCST"), QStringLiteral("0201"));
        digita(j, QStringLiteral("edtIcmsV"), QStringLiteral("17"));
        digita(j, QStringLiteral("edtBaseIcms"), QStringLiteral("100"));
        digita(j, QStringLiteral("edtMva"), QStringLiteral("40"));
        digita(j, QStringLiteral("edtIcmsSt"), QStringLiteral("17"));
    }, nfe);
    const auto regra = linhasSql(app, QStringLiteral("SELECT COD_TRIB, CST, ICMS_V, ICMS_V_FE, BASE_ICMS, MVA, ICMS_ST FROM TRIBUTOS_ICM WHERE DESC_TRIB = :d"),
                                 {{QStringLiteral("d"), QLatin1String(vendas::kRegraSt)}});
    ASSERT_EQ(regra.size(), 1);
    EXPECT_EQ(regra[0][1].toString().trimmed(), QStringLiteral("0201"));
    EXPECT_EQ(regra[0][2].toDouble(), 17.0);
    EXPECT_EQ(regra[0][5].toDouble(), 40.0);
    EXPECT_EQ(regra[0][6].toDouble(), 17.0);

    // The drinks, under that rule for the NF-e and the counter's for the NFC-e.
    for (const vendas::ProdutoSt& p : vendas::produtosSt()) {
        BotoesRegistro mercadoria = semPergunta;
        mercadoria.salvar = QStringLiteral("btnSalvaMer");
        registra(QStringLiteral("PRODUTOS1"), QStringLiteral("mes2_produto_") + p.barras, [&](QDialog& j) {
            digitaNaAba(j, QStringLiteral("edtCOD_BAR"), p.barras);
            digitaNaAba(j, QStringLiteral("edtNOM_MER"), p.nome);
            digitaNaAba(j, QStringLiteral("edtAPE_CUP"), p.nome);
            escolhe(j, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
            digitaNaAba(j, QStringLiteral("edtQTD_EST"), p.estoque);
            digitaNaAba(j, QStringLiteral("edtUNI_MER"), QStringLiteral("UN"));
            digitaNaAba(j, QStringLiteral("edtCOD_NCM"), p.ncm);
            escolhe(j, QStringLiteral("cmbCOD_TRI_ICM"), QLatin1String(vendas::kRegraSt));
            escolhe(j, QStringLiteral("cmbCOD_TRI_NFCE"), QStringLiteral("CST= 0102"));
            escolhe(j, QStringLiteral("cmbCOD_TRI_PC"), QStringLiteral("49"));
            digitaNaAba(j, QStringLiteral("edtValorOriginal"), p.custo);
            digitaNaAba(j, QStringLiteral("edtLUCRO"), p.margem);
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVLR_VEN"))->text(), p.preco) << p.nome.toStdString();
        }, mercadoria);
        const auto l = linhasSql(app, QStringLiteral("SELECT VLR_VEN, QTD_EST, COD_TRI_ICM FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), p.barras}});
        ASSERT_EQ(l.size(), 1) << p.nome.toStdString();
        EXPECT_EQ(vendas::virgula(l[0][0].toDouble()), p.preco);
        EXPECT_EQ(l[0][1].toDouble(), p.estoque.toDouble());
        EXPECT_EQ(l[0][2].toInt(), regra[0][0].toInt());
    }

    // The customers: two companies, one of the state and one of Santa Catarina.
    for (int i = 0; i < vendas::clientes().size(); ++i) {
        const vendas::Cliente& c = vendas::clientes()[i];
        registra(QStringLiteral("CADASTRO1"), QStringLiteral("mes2_cliente_%1").arg(i + 1), [&](QDialog& j) {
            clica(j, QStringLiteral("edtTipoCli_1"));
            digita(j, QStringLiteral("edtNomeF"), c.nome);
            digita(j, QStringLiteral("edtCNPJ"), c.cnpj);
            digita(j, QStringLiteral("edtIe"), c.ie);
            digita(j, QStringLiteral("edtENDERECO"), c.endereco);
            digita(j, QStringLiteral("edtBAIRRO"), c.bairro);
            digita(j, QStringLiteral("edtCepF"), c.cep);
            digita(j, QStringLiteral("edtCIDADE"), c.cidade);
            digita(j, QStringLiteral("edtUF"), c.uf);
            digita(j, QStringLiteral("edtFONE1"), QStringLiteral("(51) 3222-1000"));
            escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("VAREJO"));
        }, semPergunta);
        const auto l = linhasSql(receber, QStringLiteral("SELECT NOME, TIPOCLI, CNPJ, IE, CIDADE, UF, ATIVO FROM CLIENTES WHERE CNPJ = :c"),
                                 {{QStringLiteral("c"), c.cnpj}});
        ASSERT_EQ(l.size(), 1) << c.nome.toStdString();
        EXPECT_EQ(l[0][0].toString(), c.nome);
        EXPECT_EQ(l[0][1].toString(), QStringLiteral("J"));
        EXPECT_EQ(l[0][3].toString(), c.ie);
        EXPECT_EQ(l[0][4].toString(), c.cidade);
        EXPECT_EQ(l[0][5].toString(), c.uf);
        EXPECT_EQ(l[0][6].toString(), QStringLiteral("A"));
    }
    const int empresa = codigoDaEmpresa(0), segundo = codigoDaEmpresa(1);
    ASSERT_GT(empresa, 0);
    ASSERT_GT(segundo, 0);

    const auto estoque = [&](int i) {
        return valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), vendas::produtosSt()[i].barras}})
            .toDouble();
    };
    const auto logs = [&] { return valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(); };
    const double refri = estoque(0), agua = estoque(1);
    const int logAntes = logs();
    const int pacoteAntes = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_PACOTE), 0) FROM PACOTEVENDA")).toInt();

    // The order at the counter: 24 soft drinks and 48 waters for the company, its customer code
    // typed in the payment dialog.
    abreJanela(QStringLiteral("erminaldeVenda1"), [&](QDialog& j) {
        auto* f = qobject_cast<TfrmPacoteBD_V2*>(&j);
        ASSERT_NE(f, nullptr);
        digita(f->edtMercadorias, QStringLiteral("24"), Qt::Key_F8);
        digita(f->edtMercadorias, vendas::produtosSt()[0].barras, Qt::Key_Return);
        digita(f->edtMercadorias, QStringLiteral("48"), Qt::Key_F8);
        digita(f->edtMercadorias, vendas::produtosSt()[1].barras, Qt::Key_Return);
        EXPECT_EQ(f->NumeroItens, 2);
        foto(*f, QStringLiteral("mes2_pedido_itens"));
        esperaJanela(QStringLiteral("Fechamento Pedido de venda"), [&](QDialog& d) {
            auto& p = static_cast<Tfrm_PDV_Fechamento&>(d);
            EXPECT_EQ(p.edtSubtotal->text(), QStringLiteral("326,40")); // 24 x 8,80 + 48 x 2,40
            digita(p.edtCodigoCliente, QString::number(empresa));
            EXPECT_EQ(p.edtCliente->text(), vendas::clientes()[0].nome);
            foto(p, QStringLiteral("mes2_pedido_fechamento"));
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        });
        QTest::keyClick(f->edtMercadorias, Qt::Key_F4);
        EXPECT_EQ(f->NumeroItens, 0) << "the order was not stored";
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto pedido = linhasSql(app, QStringLiteral("SELECT NRO_PACOTE, COD_CLI, NOM_CLI, SUB_TOT, CONDICIONAL, FLAG_PCTE FROM PACOTEVENDA "
                                                      "WHERE NRO_PACOTE > :n AND COD_CLI = :c"),
                                  {{QStringLiteral("n"), pacoteAntes}, {QStringLiteral("c"), empresa}});
    ASSERT_EQ(pedido.size(), 1);
    EXPECT_EQ(pedido[0][2].toString(), vendas::clientes()[0].nome);
    EXPECT_NEAR(pedido[0][3].toDouble(), 326.40, 0.001);
    EXPECT_EQ(pedido[0][4].toString(), QStringLiteral("F"));
    EXPECT_EQ(pedido[0][5].toString(), QStringLiteral("Pn$"));
    const auto itens = linhasSql(app, QStringLiteral("SELECT COUNT(*), SUM(QTD_VEN), SUM(SUB_TOT) FROM ITENSPACOTE WHERE NRO_PACOTE = :n"),
                                 {{QStringLiteral("n"), pedido[0][0]}});
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0][0].toInt(), 2);
    EXPECT_NEAR(itens[0][1].toDouble(), 72.0, 0.001);
    EXPECT_NEAR(itens[0][2].toDouble(), 326.40, 0.001);
    // An order moves no stock: the invoice does.
    EXPECT_EQ(estoque(0), refri);
    EXPECT_EQ(estoque(1), agua);

    // Goods on approval for the second customer: 6 soft drinks and 10 waters.
    abreJanela(QStringLiteral("Condicional3"), [&](QDialog& j) {
        auto* f = qobject_cast<TfrmCondicionalBD_V2*>(&j);
        ASSERT_NE(f, nullptr);
        digita(f->edtMercadorias, QStringLiteral("6"), Qt::Key_F8);
        digita(f->edtMercadorias, vendas::produtosSt()[0].barras, Qt::Key_Return);
        digita(f->edtMercadorias, QStringLiteral("10"), Qt::Key_F8);
        digita(f->edtMercadorias, vendas::produtosSt()[1].barras, Qt::Key_Return);
        foto(*f, QStringLiteral("mes2_condicional_itens"));
        esperaJanela(QStringLiteral("Fechamento"), [&](QDialog& d) {
            auto& p = static_cast<Tfrm_PDV_Fechamento&>(d);
            EXPECT_EQ(p.edtSubtotal->text(), QStringLiteral("76,80")); // 6 x 8,80 + 10 x 2,40
            digita(p.edtCodigoCliente, QString::number(segundo));
            EXPECT_EQ(p.edtCliente->text(), vendas::clientes()[1].nome);
            foto(p, QStringLiteral("mes2_condicional_fechamento"));
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        });
        dialogs.expect(QStringLiteral("Imprimir cupom condicional ?")).click(QStringLiteral("Cancela"));
        QTest::keyClick(f->edtMercadorias, Qt::Key_F4);
        EXPECT_GT(f->UltimoPacote, pacoteAntes);
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    ASSERT_FALSE(HasFatalFailure());
    const int condicional = valorSql(app, QStringLiteral("SELECT MAX(NRO_PACOTE) FROM PACOTEVENDA WHERE COD_CLI = :c AND CONDICIONAL = 'T'"),
                                     {{QStringLiteral("c"), segundo}})
                                .toInt();
    ASSERT_GT(condicional, pacoteAntes);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT TIP_VEN FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), {{QStringLiteral("n"), condicional}}).toString(),
              QStringLiteral("+"));
    // On the installation's defaults an approval is not billed at entry: no stock moves.
    EXPECT_EQ(estoque(0), refri);
    EXPECT_EQ(estoque(1), agua);

    // The customer brings 6 waters back: the settlement lowers the item from 10 to 4.
    abreJanela(QStringLiteral("DevoluoCondicional1"), [&](QDialog& j) {
        auto* f = qobject_cast<TfrmCondicional_Ajustes_v2*>(&j);
        ASSERT_NE(f, nullptr);
        int linha = -1;
        for (int r = 0; r < f->GridCondicional->rowCount(); ++r)
            if (f->GridCondicional->item(r, 0)->text() == QString::number(condicional)) linha = r;
        ASSERT_GE(linha, 0) << "the approval is not listed";
        clicaCelula(f->GridCondicional, linha, 0);
        ASSERT_EQ(f->pacoteAtual(), condicional);
        clica(f->btnEditar);
        int item = -1;
        for (int r = 0; r < f->GridItens->rowCount(); ++r)
            for (int c = 0; c < f->GridItens->columnCount(); ++c)
                if (f->GridItens->item(r, c) && f->GridItens->item(r, c)->text().contains(QStringLiteral("AGUA MINERAL"))) item = r;
        ASSERT_GE(item, 0);
        clicaCelula(f->GridItens, item, 0);
        clica(f->btnEditarItem);
        digita(f->edtQuantidade, QStringLiteral("4"));
        foto(*f, QStringLiteral("mes2_acerto_devolucao"));
        clica(f->btnSalvarItem);
        // Each item change is kept when saved; the edit is left, then the window.
        clica(f->btnVoltarItem);
        clica(f->btnVoltar);
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto devolvido = linhasSql(app, QStringLiteral("SELECT OPERACAO, QTD_DEV FROM ITENS_DEVOLVIDO_COND WHERE COD_PEDIDO = :n"),
                                     {{QStringLiteral("n"), condicional}});
    ASSERT_EQ(devolvido.size(), 1);
    EXPECT_EQ(devolvido[0][0].toString().trimmed(), QStringLiteral("DEVOLVIDO"));
    EXPECT_NEAR(devolvido[0][1].toDouble(), 6.0, 0.001);
    EXPECT_NEAR(valorSql(app, QStringLiteral("SELECT SUB_TOT FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), {{QStringLiteral("n"), condicional}}).toDouble(), 62.40,
                0.001);

    // The rest billed in cash.
    const auto entradasCaixa = [&] {
        return valorSql(app, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble();
    };
    const double caixaAntes = entradasCaixa();
    abreJanela(QStringLiteral("FaturarCondicional1"), [&](QDialog& j) {
        auto* f = qobject_cast<TfrmFaturarCondicional*>(&j);
        ASSERT_NE(f, nullptr);
        digita(f->edtCodigoCliente, QString::number(segundo));
        clica(f->btnSelecionar);
        ASSERT_TRUE(f->pnlPacotes->isVisible());
        ASSERT_EQ(f->GridC->rowCount(), 1);
        EXPECT_EQ(f->GridC->item(0, 3)->text(), QStringLiteral("62,40"));
        clica(f->btnMarcar);
        foto(*f, QStringLiteral("mes2_faturar_condicional"));
        esperaJanela(QStringLiteral("Fechamento"), [&](QDialog& d) {
            auto& p = static_cast<TfrmFechamento&>(d);
            EXPECT_EQ(p.lblTotal->text(), QStringLiteral("R$ 62,40"));
            EXPECT_EQ(p.cmbForma->currentText(), QStringLiteral("Dinheiro"));
            foto(p, QStringLiteral("mes2_faturar_fechamento"));
            clica(p.btnConfirmar);
        });
        clica(f->btnFaturar);
        EXPECT_EQ(f->GridC->rowCount(), 0);
        clica(f->btnFechar);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(linhasSql(app, QStringLiteral("SELECT TIP_VEN, FORMA_PAG FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), {{QStringLiteral("n"), condicional}}),
              (QList<QVariantList>{{QStringLiteral("F"), QStringLiteral("Venda / Faturad")}}));
    // What she kept left the stock, logged once each; the desk took the cash.
    EXPECT_EQ(estoque(0), refri - 6);
    EXPECT_EQ(estoque(1), agua - 4);
    EXPECT_EQ(logs(), logAntes + 2);
    EXPECT_NEAR(entradasCaixa(), caixaAntes + 62.40, 0.001);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE NRO_CAI = :c AND HIS_CAI = :h AND VLR_LAN = 62.40"),
                       {{QStringLiteral("c"), numeroCaixa}, {QStringLiteral("h"), QStringLiteral("CF.Vista ") + vendas::clientes()[1].nome}})
                  .toInt(),
              1);
}

} // namespace vk::test
