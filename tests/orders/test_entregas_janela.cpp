// The deliveries window and the delivery receipt: the panel delivers what is typed (5 pending
// less 3, then the last 2 close the sale), refuses what is above the pending quantity, nothing
// and what is no quantity; everything at once; the pending state closed without a delivery; the
// search of one sale (its number and desk) with its removal and receipt; the receipt's lines as
// printed, for a registered customer and for a sale without one.
#include <tests/core/FuncoesFixture.h>

#include <core/frmEntregaPedidos_V2_Busca.h>
#include <platform/db/MemTable.h>
#include <sales/orders/ReciboEntrega.h>
#include <sales/orders/frmEntregaPedidos_V2.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <map>

namespace {

using namespace vk::literals;
namespace ent = vk::entrega;

// Tests the deliveries window by calling its button handlers with scripted dialogs, and the
// receipt by reading the text of the generated document. venda() stores a pending sale, abre()
// opens the window on what is stored by then, and digita() fills in quantities. Receipts asked for
// by the window are not printed: their numbers are collected in `recibos`, which also tells a test
// which delivery was made. The receipt test needs no window and turns the pages into lines of text
// with linhasImpressas.
class EntregasJanela : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        for (int c : {1, 2})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, QTD_EST, QTD_EST_PEND) VALUES (:c, :c, :n, 'UN', 10, 10)"),
                {{"c", c}, {"n", c == 1 ? QStringLiteral("TIJOLO 6 FUROS") : QStringLiteral("AREIA MEDIA")}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Opens the receivables connection, on which the receipt test later commits its registered
        // customer.
        receber->dtmConectBanco(true);
    }
    // A sale closed with "Pendente entrega": items (product, pending) at 2.50 each.
    ent::Venda venda(int cupom, int caixa, const QList<QPair<int, int>>& itens, int cliente = 0)
    {
        const ent::Venda v{cupom, caixa, QDate(2026, 12, 10)};
        // The sale carries its own name, address, tax number and city. With customer code 0 these
        // are what the receipt prints; the last test then links the sale to a registered customer
        // and compares.
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, COD_CLI, END_CLI, CPF_CLI, CID_CLI, ENTREGA_PENDENTE, VLR_PRO, "
                           "SUB_TOT) VALUES (:c, :x, :d, 'JOAO DA OBRA', :cli, 'RUA DA VENDA 10', '123.456.789-09', 'CANOAS', 'T', 0, 0)"),
            {{"c", cupom}, {"x", caixa}, {"d", v.data}, {"cli", cliente}});
        // Items are numbered from 1 in list order, and the pending quantity is also stored as the
        // quantity sold.
        int n = 0;
        for (const auto& [produto, pend] : itens)
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, QTD_PEND, VLR_UNI, SUB_TOT) "
                               "VALUES (:c, :x, :d, :i, :m, :q, :q, 2.5, 0)"),
                {{"c", cupom}, {"x", caixa}, {"d", v.data}, {"i", ++n}, {"m", produto}, {"q", pend}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return v;
    }
    TfrmEntregaPedidos_V2& abre()
    {
        form = std::make_unique<TfrmEntregaPedidos_V2>(contexto());
        // Replaces the printing, so a confirmed delivery just leaves its number in `recibos`. It
        // is set before the window is shown and used.
        form->imprimeRecibo = [this](int n) { recibos << n; };
        form->show();
        return *form;
    }
    // Column 9 holds the quantity to deliver. Changing the cell's text makes the table signal the
    // change, so the form checks the value during this call, and a box it may raise has to be
    // expected beforehand.
    void digita(int linha, const QString& t) { form->gridEntrega->item(linha, 9)->setText(t); }
    QString pendente(int produto) { return valor(QStringLiteral("SELECT CAST(QTD_EST_PEND AS INTEGER) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}}).toString(); }
    QString estado(int cupom, int caixa = 1)
    {
        return valor(QStringLiteral("SELECT ENTREGA_PENDENTE FROM CUPOM_FISCAL WHERE NRO_CUPOM = :c AND NRO_CX = :x"), {{"c", cupom}, {"x", caixa}}).toString();
    }
    // The receipt's lines as printed: the texts of each height, left to right, joined by " | ".
    static QStringList linhasImpressas(const vk::report::Document& d)
    {
        // The outer key is the page and the height in half-millimetre steps, so texts at 10.1 and
        // 10.2 mm both round to 20 and share a line. The inner key is the horizontal position,
        // which sorts a line from left to right; texts at the same position are joined directly.
        std::map<std::pair<int, int>, std::map<double, QString>> porLinha;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const auto& item : d.pages[p].items)
                if (const auto* t = std::get_if<vk::report::TextItem>(&item)) porLinha[{p, qRound(t->yMm * 2)}][t->xMm] += t->text;
        QStringList r;
        // The map is ordered by page and then height, so the lines come out from top to bottom.
        for (const auto& [_, textos] : porLinha) {
            QStringList l;
            for (const auto& [x, t] : textos) l << t;
            r << l.join(QStringLiteral(" | "));
        }
        return r;
    }
    std::unique_ptr<TfrmEntregaPedidos_V2> form;
    QList<int> recibos;
};

TEST_F(EntregasJanela, ThePanelDeliversWhatIsTypedAndTheLastClosesTheSale)
{
    // The second item owes nothing. It is there to show that it is listed anyway and that a
    // quantity typed for it is refused.
    venda(15, 1, {{1, 5}, {2, 0}});
    auto& f = abre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Entrega de pedidos pendentes"));
    ASSERT_EQ(f.gridPedidos->rowCount(), 1);
    EXPECT_EQ(f.gridItens->rowCount(), 2);
    f.btnGeraClick();
    ASSERT_TRUE(f.pnlEntrega->isVisible());
    ASSERT_EQ(f.gridEntrega->rowCount(), 2) << "items with nothing pending are listed too";
    // The button that opens the panel is off while the panel is open.
    EXPECT_FALSE(f.btnGera->isEnabled());
    // What is no quantity is refused where it is typed.
    for (const char* t : {"abc", "-1", "1,2345", "1e3", "3'; --"}) {
        // Queued before the typing, because the box opens while the cell is being changed.
        // Afterwards the cell is back at "0,000", so each bad text starts from the same state and
        // none of them can reach the confirmation.
        dialogs.expect(QStringLiteral("Quantidade inválida.")).accept();
        digita(0, QLatin1String(t));
        EXPECT_EQ(f.gridEntrega->item(0, 9)->text(), QStringLiteral("0,000")) << t;
    }
    // The rejected texts left zeros in both rows, so confirming now counts as nothing entered.
    dialogs.expect(QStringLiteral("Nenhuma entrega informada.")).accept();
    f.btnConfirmaEntregaClick();
    // 6 is a valid quantity and is accepted in the cell; that it exceeds the 5 pending is found
    // out on confirming.
    digita(0, QStringLiteral("6"));
    dialogs.expect(QStringLiteral("Quantidade do produto TIJOLO 6 FUROS")).expect(QStringLiteral("é maior que o Saldo Disponivel")).accept();
    f.btnConfirmaEntregaClick();
    // Now the first row is valid and the second asks for 1 of an item with nothing pending. One
    // bad row refuses the whole confirmation, so the valid 3 is not written either.
    digita(1, QStringLiteral("1"));
    digita(0, QStringLiteral("3"));
    dialogs.expect(QStringLiteral("Quantidade do produto AREIA MEDIA")).accept();
    f.btnConfirmaEntregaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA")).toInt(), 0) << "a refusal writes nothing";
    // Back to zero, so the second item is left out and the 3 of the first can go through.
    digita(1, QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Confirma entrega de todos os itens ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmaEntregaClick();
    ASSERT_EQ(recibos.size(), 1);
    EXPECT_FALSE(f.pnlEntrega->isVisible());
    EXPECT_EQ(pendente(1), QStringLiteral("7"));
    // One row for item 1, worth 3 x 2.50 = 7.50, under the number handed to the receipt. The zero
    // typed for item 2 produces no row.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ENT, NRO_ITEM, QTD_ENT, SUB_TOT, NOTA_IMP FROM ITENS_ENTREGA")),
              QStringList{QStringLiteral("%1|1|3|7.5|F").arg(recibos[0])});
    EXPECT_EQ(estado(15), QStringLiteral("T"));
    // The last 2.
    f.btnGeraClick();
    // The panel was opened afresh, so the 2 still pending is the limit now and delivering it
    // closes the sale.
    digita(0, QStringLiteral("2"));
    dialogs.expect(QStringLiteral("Confirma entrega de todos os itens ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmaEntregaClick();
    ASSERT_EQ(recibos.size(), 2);
    EXPECT_NE(recibos[0], recibos[1]);
    EXPECT_EQ(estado(15), QStringLiteral("E"));
    EXPECT_EQ(f.gridPedidos->rowCount(), 0) << "the closed sale leaves the list";
}

TEST_F(EntregasJanela, EverythingAtOnceAndClosedWithoutADelivery)
{
    venda(20, 1, {{1, 4}, {2, 2}});
    venda(21, 1, {{1, 1}});
    auto& f = abre();
    ASSERT_EQ(f.gridPedidos->rowCount(), 2);
    // With two sales in the list the wanted one is selected by number and desk before the button
    // acts on it.
    f.posiciona(20, 1);
    dialogs.expect(QStringLiteral("Confirma entrega de todos os itens ?")).click(QStringLiteral("Confirma"));
    f.btnEntregatodosClick();
    ASSERT_EQ(recibos.size(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, QTD_ENT FROM ITENS_ENTREGA ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|4"), QStringLiteral("2|2")}));
    EXPECT_EQ(estado(20), QStringLiteral("E"));
    // Sale 20 has left the list, so the steps below act on sale 21 without selecting it first.
    ASSERT_EQ(f.gridPedidos->rowCount(), 1);
    // Declined the first time, so the sale must still be pending; the same button with the other
    // answer then closes it.
    dialogs.expect(QStringLiteral("Deseja marcar o pedido como entregue ?")).click(QStringLiteral("Cancela"));
    f.btnMarcaEntrgueClick();
    EXPECT_EQ(estado(21), QStringLiteral("T"));
    dialogs.expect(QStringLiteral("Deseja marcar o pedido como entregue ?")).click(QStringLiteral("Confirma"));
    f.btnMarcaEntrgueClick();
    EXPECT_EQ(estado(21), QStringLiteral("E"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA WHERE NRO_CUPOM = 21")).toInt(), 0);
    EXPECT_EQ(recibos.size(), 1) << "no receipt without a delivery";
    // The sale closed without a delivery still lowers the product: 10 - 4 - 1 = 5.
    EXPECT_EQ(pendente(1), QStringLiteral("5"));
}

TEST_F(EntregasJanela, TheSearchOfOneSaleRemovesAndPrintsItsDeliveries)
{
    const ent::Venda a = venda(15, 1, {{1, 5}});
    const ent::Venda b = venda(15, 2, {{2, 5}}); // another desk's sale of the same number
    int n1 = 0, n2 = 0, nb = 0;
    ASSERT_TRUE(ent::entrega(contexto(), a, {{1, 2_dec}}, &n1));
    // Together with the 2 before it, this delivers all 5 and closes the sale at desk 1.
    ASSERT_TRUE(ent::entrega(contexto(), a, {{1, 3_dec}}, &n2));
    ASSERT_TRUE(ent::entrega(contexto(), b, {{1, 1_dec}}, &nb));
    // Marks the first delivery as invoiced, so the search has one delivery that may be removed and
    // one that may not.
    sql(QStringLiteral("UPDATE ITENS_ENTREGA SET NOTA_IMP = 'T' WHERE NRO_ENT = :n"), {{"n", n1}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Puts both sales back to pending. The window lists pending sales, so without this posiciona
    // below would not find the one at desk 1, which is fully delivered.
    sql(QStringLiteral("UPDATE CUPOM_FISCAL SET ENTREGA_PENDENTE = 'T'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre();
    f.posiciona(15, 1);
    // Called with the search window before it opens. The checks that need it open are queued as a
    // dialog script and run later.
    f.aoConsultar = [&](TfrmEntregaPedidos_V2_Busca& busca) {
        // Asks for isHidden and not isVisible: before the window is shown, isVisible is false for
        // each of its widgets and would prove nothing.
        EXPECT_TRUE(busca.btnGeranota->isHidden());
        // Walks the search's rows until the given delivery is the current one, because the buttons
        // act on the current row.
        const auto vaiPara = [&busca](int numero) {
            vk::db::MemTable& t = busca.tblCupom_DataSet;
            for (t.First(); !t.Eof(); t.Next())
                if (t.FieldByName(QStringLiteral("Nro_ent")).AsInteger() == numero) return;
        };
        // Played while the search is open, after this set-up has returned.
        dialogs.inspect([&, vaiPara, b = &busca](QDialog&) {
            // The script runs when the set-up's own variables are gone, so it holds a copy of
            // vaiPara and a pointer to the search window.
            TfrmEntregaPedidos_V2_Busca& busca = *b;
            EXPECT_EQ(busca.tblCupom_DataSet.rowCount(), 2) << "the sale's own desk only";
            EXPECT_TRUE(busca.btnEliminar->isVisible());
            // An invoiced delivery stays.
            vaiPara(n1);
            // The question comes first and the refusal after it, so the user's confirmation alone
            // does not remove an invoiced delivery.
            dialogs.expect(QStringLiteral("Confirma exclusao da entrega ?")).click(QStringLiteral("Confirma"));
            dialogs.expect(QString::fromUtf8(ent::kEntregaImportada)).accept();
            busca.btnEliminarClick();
            EXPECT_EQ(busca.tblCupom_DataSet.rowCount(), 2);
            vaiPara(n2);
            // Printed before it is removed, while its row still exists. It is the one number that
            // ends up in `recibos`.
            busca.btnImprimirClick();
            dialogs.expect(QStringLiteral("Confirma exclusao da entrega ?")).click(QStringLiteral("Confirma"));
            busca.btnEliminarClick();
            EXPECT_EQ(busca.tblCupom_DataSet.rowCount(), 1);
        }).reject();
    };
    // Returns once the script has run and the search has been rejected, so the checks below see
    // the finished state. The hook has to be set before this call.
    f.consultaEntregas(true);
    EXPECT_EQ(recibos, QList<int>{n2});
    // The invoiced delivery and the one from the other desk remain; the removed one is gone.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ENT FROM ITENS_ENTREGA ORDER BY NRO_ENT")),
              (QStringList{QString::number(n1), QString::number(nb)}));
    EXPECT_EQ(pendente(1), QStringLiteral("8")) << "10 less 2 and 3 delivered, the removed 3 pending again";
    EXPECT_EQ(estado(15, 1), QStringLiteral("T"));
}

TEST_F(EntregasJanela, TheReceiptPrintsTheSalesOwnAddressOrTheRegisteredCustomers)
{
    const ent::Venda a = venda(15, 1, {{1, 5}, {2, 2}});
    int n = 0;
    // Both items go into one delivery, so the receipt has two lines: 3 x 2.50 = 7.50 and 2 x 2.50
    // = 5.00, in all 12.50.
    ASSERT_TRUE(ent::entrega(contexto(), a, {{1, 3_dec}, {2, 2_dec}}, &n));
    const QStringList semCadastro = linhasImpressas(ent::recibo(contexto(), n));
    const QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Each expected line has to be present, but other lines and their order are left open. Labels
    // without a value are still printed, hence the empty texts after "Bairro:" and "Fone:".
    // Quantities show two decimals and unit prices three.
    for (const QString& esperada : {QStringLiteral("Loja Teste | E N T R E G A  D E   P E D I D O"),
                                    QStringLiteral("Cliente: JOAO DA OBRA | Data: %1 | Nro.: %2").arg(data).arg(n),
                                    QStringLiteral("Endereço: RUA DA VENDA 10 | Cnpj/Cpf: 123.456.789-09"),
                                    QStringLiteral("Cidade: CANOAS | Bairro:  | Fone: "),
                                    QStringLiteral("Cupom: 15"),
                                    QStringLiteral("Reduzido | Mercadoria | Quantidade Entregue | Unitário | Sub Total"),
                                    QStringLiteral("1 | TIJOLO 6 FUROS | 3,00 | 2,500 | 7,50"),
                                    QStringLiteral("2 | AREIA MEDIA | 2,00 | 2,500 | 5,00"),
                                    QStringLiteral("Total do pedido  12,50"),
                                    QString::fromUtf8(ent::kDeclaracao)})
        EXPECT_TRUE(semCadastro.contains(esperada)) << esperada.toStdString() << "\n" << semCadastro.join(QLatin1Char('\n')).toStdString();

    // This customer is stored without a tax number. The receipt then takes address, district, city
    // and phone from the registration but still shows the sale's own number.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, ENDERECO, BAIRRO, FONE1, CIDADE, UF) VALUES (4, 'JOAO DA OBRA', 'A', "
                       "'AV. BRASIL 500', 'CENTRO', '(51) 3333-4444', 'ESTEIO', 'RS')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Links the sale to the customer after the delivery was made. The same delivery is printed
    // again, so the difference comes from the data found when the receipt is built.
    sql(QStringLiteral("UPDATE CUPOM_FISCAL SET COD_CLI = 4"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QStringList cadastrado = linhasImpressas(ent::recibo(contexto(), n));
    for (const QString& esperada : {QStringLiteral("Endereço: AV. BRASIL 500 | Cnpj/Cpf: 123.456.789-09"),
                                    QStringLiteral("Cidade: ESTEIO / RS | Bairro: CENTRO | Fone: (51) 3333-4444")})
        EXPECT_TRUE(cadastrado.contains(esperada)) << esperada.toStdString() << "\n" << cadastrado.join(QLatin1Char('\n')).toStdString();
    // A number that was never given out yields a document without pages; the printing function
    // reports the same case with false and a message.
    EXPECT_EQ(ent::recibo(contexto(), n + 100).pageCount(), 0);
    QString erro;
    EXPECT_FALSE(ent::imprimeRecibo(contexto(), n + 100, QDir(folder()).filePath(QStringLiteral("x.pdf")), &erro));
    EXPECT_EQ(erro, QStringLiteral("Entrega não encontrada."));
    const QString pdf = QDir(folder()).filePath(QStringLiteral("recibo.pdf"));
    EXPECT_TRUE(ent::imprimeRecibo(contexto(), n, pdf, &erro)) << erro.toStdString();
    // A rough lower limit, enough to tell a real PDF from an empty or barely started file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

} // namespace
