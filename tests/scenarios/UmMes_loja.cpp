// The shop's month beyond its counter (see UmMes_loja.h), through the program's windows.
#include "UmMes_loja.h"
#include "UmMes_vendas.h"

#include "tests/integration/desks/PastasCaixa.h"
#include "tests/support/ReportFiles.h"

#include <agro/frmReceituarioCad_Receitas_Dig_v2.h>
#include <agro/frmReceituarioCad_mercadoria_V2.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/dbf/DbfTable.h>
#include <platform/os/Drives.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/orders/frmPacoteBD_V2.h>
#include <sales/orders/frm_PDV_Fechamento.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace vk::test {

namespace {

// Every query made here through linhasSql and valorSql names this database, so the checks see what
// the windows stored rather than what they show.
const QString kApp = QStringLiteral("Aplicativo.vkq");

// The desk exchange windows list every desk of their kind, each ticked: the user leaves only
// this desk ticked (the space bar on a line), the others are not in this step.
void soEsteCaixa(QListWidget* lista)
{
    // The number is padded to two digits and held between a space and a dash: desk 2 gives " 02 -
    // ", which a line for desk 12 or 20 cannot start with.
    const QString nosso = QStringLiteral(" %1 - ").arg(UmMesLoja::kCaixa, 2, 10, QLatin1Char('0'));
    int achados = 0;
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        const bool ehNosso = item->text().startsWith(nosso);
        // Counted before the skip below, so that the desk is found even when its tick is already
        // right. The bool adds 0 or 1.
        achados += ehNosso;
        // The space bar toggles a tick, so a line already in the wanted state must not get the
        // key.
        if (ehNosso == (item->checkState() == Qt::Checked)) continue;
        // The key goes to the list and acts on its current line, so the line is made current
        // first.
        lista->setCurrentItem(item);
        QTest::keyClick(lista, Qt::Key_Space);
        // A failed tick does not stop the loop: the remaining lines are still set and checked.
        EXPECT_EQ(item->checkState() == Qt::Checked, ehNosso) << item->text().toStdString();
    }
    // The whole list goes into the message, so that a failure shows whether the desk was absent or
    // listed twice.
    QStringList linhas;
    for (int i = 0; i < lista->count(); ++i) linhas << lista->item(i)->text();
    EXPECT_EQ(achados, 1) << "the desk is not listed once: " << linhas.join(QLatin1String(" / ")).toStdString();
}

} // namespace

QString UmMesLoja::pastaCaixa(const char* sub)
{
    QString p = vk::os::localPath(QStringLiteral("C:\\PDV\\") + QLatin1String(sub) + QLatin1Char('\\'));
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

// First step of the desk's day: the folders and base tables are made, then the desk is registered
// in its window. caixaAberto, vendasNoCaixa and caixaFechado work on the registration and the
// folder left here.
void UmMesLoja::caixaInstalado()
{
    // The desk program's installation on the shared folder: its base tables.
    criaBase(pastaCaixa("BASE"));
    // Both folders exist before the registration names them. CAIXA02 is the one the other steps
    // read from and write to.
    QDir().mkpath(pastaCaixa("CAIXA02"));
    QDir().mkpath(pastaCaixa("SERVIDOR02"));
    // The desk answers on its folder once its program runs.
    escreveArquivo(pastaCaixa("CAIXA02") + QStringLiteral("FluxoCx.txt"), "LIBERADO\r\n");

    // The question that the registration window asks on saving, handed to registra along with the
    // other button names. The product registration in agroReceita changes this same structure for
    // its own window.
    BotoesRegistro b;
    b.pergunta = QStringLiteral("Confirma caixa ?");
    registra(QStringLiteral("CadastrodeCaixas1"), QStringLiteral("loja_caixa_cadastro"), [](QDialog& j) {
        digitaNaAba(j, QStringLiteral("edtNroCai"), QString::number(kCaixa));
        digitaNaAba(j, QStringLiteral("edtOpeCai"), QStringLiteral("CAIXA DA LOJA"));
        // The paths are typed in their Windows form and must name the same folders that pastaCaixa
        // translates, or the program and the test would look in different places.
        digitaNaAba(j, QStringLiteral("edtDrive"), QStringLiteral("C:\\PDV\\CAIXA02\\"));
        digitaNaAba(j, QStringLiteral("edtDriveServer"), QStringLiteral("C:\\PDV\\SERVIDOR02\\"));
        digitaNaAba(j, QStringLiteral("edtDriveBase"), QStringLiteral("C:\\PDV\\BASE\\"));
    }, b);
    const auto caixa = linhasSql(kApp, QStringLiteral("SELECT OPE_CAI, PODEENVIAR, DRIVE, DRIVESERVER, DRIVEBASE FROM MER_CAIXAS WHERE NRO_CAI = :n"),
                                 {{QStringLiteral("n"), kCaixa}});
    // Fatal, because the lines below index the first row.
    ASSERT_EQ(caixa.size(), 1) << "the desk was not registered";
    EXPECT_EQ(caixa[0][0].toString(), QStringLiteral("CAIXA DA LOJA"));
    // The flag's cycle over the day: T after the registration, F once caixaAberto has run, T again
    // after the closing, which confereVendasDoCaixa checks.
    EXPECT_EQ(caixa[0][1].toString(), QStringLiteral("T")) << "a new desk is closed";
    EXPECT_EQ(caixa[0][2].toString(), QStringLiteral("C:\\PDV\\CAIXA02\\"));
}

// Opens the registered desk for the day and checks what the opening left in its folder. It needs
// caixaInstalado first, and vendasNoCaixa then reads the tables checked here.
void UmMesLoja::caixaAberto()
{
    abreJanela(QStringLiteral("AberturadeCaixas1"), [this](QDialog& j) {
        auto* lista = campo<QListWidget>(j, QStringLiteral("lstCaixas"));
        // A fatal assertion inside the lambda leaves only the lambda. The checks after abreJanela
        // still run and report their own failures.
        ASSERT_NE(lista, nullptr);
        soEsteCaixa(lista);
        foto(j, QStringLiteral("loja_caixa_abertura"));
        clica(j, QStringLiteral("btnAtualiza"));
        foto(j, QStringLiteral("loja_caixa_aberto"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT PODEENVIAR FROM MER_CAIXAS WHERE NRO_CAI = :n"), {{QStringLiteral("n"), kCaixa}}).toString(),
              QStringLiteral("F"))
        << "the desk was not opened";
    const QString cx = pastaCaixa("CAIXA02");
    // The tables are looked up without regard to case, since the name on disk may be written
    // differently from the one asked for.
    for (const char* n : {"Config.dbf", "Vendas.dbf", "ItensVenda.dbf", "Mercadorias.dbf", "Formas.dbf"})
        EXPECT_FALSE(vk::dbf::findNoCase(cx, QLatin1String(n)).isEmpty()) << n << " not in the desk's folder";
    // dbfread gives one line for each record, so an empty text means a table without records.
    EXPECT_EQ(dbfread(vk::dbf::findNoCase(cx, QStringLiteral("Vendas.dbf"))), QString()) << "the desk starts its day without sales";
}

// Plays the desk's part: takes two products from the tables the opening sent, appends two receipts
// with their items to the desk's sales tables, and releases the desk. It returns the same sales as
// the expected values for estoques and confereVendasDoCaixa. Run it after caixaAberto and before
// caixaFechado.
QList<UmMesLoja::VendaDoCaixa> UmMesLoja::vendasNoCaixa()
{
    const QString cx = pastaCaixa("CAIXA02");
    // The desk sells what its opening gave it: code and price of its products table.
    const QStringList produtos = dbfread(vk::dbf::findNoCase(cx, QStringLiteral("Mercadorias.dbf"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GE(produtos.size(), 2) << "the desk received fewer than two products";
    // This method returns a value, so a fatal assertion cannot be used in it. An empty list goes
    // back instead, before the code below indexes two products.
    if (produtos.size() < 2) return {};
    // Fields are taken by position counting from 0, so the 4 and 5 used below depend on the column
    // order of Mercadorias.dbf. The name hides the window helper campo inside this method.
    const auto campo = [](const QString& linha, int i) { return linha.section(QLatin1Char('|'), i, i); };
    const int p1 = campo(produtos[0], 5).toInt(), p2 = campo(produtos[1], 5).toInt();
    // Prices are held as Decimal, not double, because the totals are later compared as text to the
    // cent.
    const vk::Decimal preco1 = vk::Decimal::parse(campo(produtos[0], 4)), preco2 = vk::Decimal::parse(campo(produtos[1], 4));
    const QString dia = QDate::currentDate().toString(Qt::ISODate);
    // The third field of Config.dbf is the last receipt number, and the new receipts continue from
    // it: 41 gives 42 and 43. An empty field reads as 0, so numbering would start at 1.
    const int ultimo = dbfread(vk::dbf::findNoCase(cx, QStringLiteral("Config.dbf"))).section(QLatin1Char('|'), 2, 2).toInt();

    QList<VendaDoCaixa> vendas;
    // Two receipts in cash: two items, then one item of three.
    VendaDoCaixa a{ultimo + 1, QStringLiteral("00"), {}, {}};
    // With prices of 10.00 and 4.50 the items come to 20.00 and 4.50, and the receipt to 24.50.
    a.itens = {{p1, QStringLiteral("2"), (preco1 * vk::Decimal(2)).round(2).toString()}, {p2, QStringLiteral("1"), preco2.round(2).toString()}};
    a.total = (preco1 * vk::Decimal(2) + preco2).round(2).toString();
    VendaDoCaixa b{ultimo + 2, QStringLiteral("00"), {}, {}};
    // The second product is sold again on purpose of the sums: 1 here above and 3 now make 4 to
    // leave the stock across two receipts. At 4.50 this receipt comes to 13.50.
    b.itens = {{p2, QStringLiteral("3"), (preco2 * vk::Decimal(3)).round(2).toString()}};
    b.total = (preco2 * vk::Decimal(3)).round(2).toString();
    vendas << a << b;

    // The records are built as JSON objects, one list for the receipts and one for their items,
    // each joined into an array when it is appended.
    QStringList cabecalhos, linhas;
    for (const VendaDoCaixa& v : vendas) {
        // The total fills both the subtotal and the amount paid, so the change is 0. It goes in
        // without quotes as a JSON number, which needs a point for the decimals.
        cabecalhos << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": %2, "Data_Ven": "%3", "Operador": "ANA", "For_Pag": "%4", "Tip_Ven": "V", )"
                                     R"("Sub_tot": %5, "Vlr_Pag": %5, "Vlr_Tro": 0, "Cod_Cli": 0})")
                          .arg(v.cupom)
                          .arg(kCaixa)
                          .arg(dia, v.forma, v.total);
        // Item numbers start again at 1 on each receipt. confereVendasDoCaixa reads the items back
        // in that order.
        int n = 0;
        // The unit price is worked back from the item's total: 13.50 for 3 gives 4.50, kept to two
        // decimals.
        for (const auto& [produto, qtd, total] : v.itens)
            linhas << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": %2, "Data_Ven": "%3", "Nro_Item": %4, "Cod_Mer": %5, "Vlr_Uni": %6, )"
                                     R"("Qtd_Ven": %7, "Sub_Tot": %8})")
                          .arg(v.cupom)
                          .arg(kCaixa)
                          .arg(dia)
                          .arg(++n)
                          .arg(produto)
                          .arg(vk::Decimal::parse(total).divide(vk::Decimal::parse(qtd), 2).toString(), qtd, total);
    }
    // A receipt and its items are tied by receipt number and desk number, so both tables must get
    // the same pair.
    adicionaLinhas(vk::dbf::findNoCase(cx, QStringLiteral("Vendas.dbf")), (QLatin1Char('[') + cabecalhos.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    adicionaLinhas(vk::dbf::findNoCase(cx, QStringLiteral("ItensVenda.dbf")), (QLatin1Char('[') + linhas.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    // The day's end at the desk: released for the closing.
    escreveArquivo(cx + QStringLiteral("FluxoCx.txt"), "LIBERADO\r\n");
    return vendas;
}

// Reads the present stock of each product in the sales. Call it before caixaFechado:
// confereVendasDoCaixa takes its result as the stock before the sales were brought in.
QMap<int, double> UmMesLoja::estoques(const QList<VendaDoCaixa>& vendas)
{
    QMap<int, double> m;
    for (const VendaDoCaixa& v : vendas)
        for (const auto& it : v.itens) {
            const int p = std::get<0>(it);
            // A product on two receipts is read twice but keeps one entry, since the second
            // reading overwrites the first under the same code.
            m[p] = valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), p}}).toDouble();
        }
    return m;
}

// Closes the desk in its window, which brings the sales of its folder into the shop's database.
// The sales must already be in the desk's tables. Two pictures are kept, the second with "_fim"
// added to the caller's name.
void UmMesLoja::caixaFechado(const QString& nomeFoto)
{
    abreJanela(QStringLiteral("FechamentodosCaixas1"), [&](QDialog& j) {
        auto* lista = campo<QListWidget>(j, QStringLiteral("lstCaixas"));
        ASSERT_NE(lista, nullptr);
        soEsteCaixa(lista);
        foto(j, nomeFoto);
        clica(j, QStringLiteral("btnAtualiza"));
        foto(j, nomeFoto + QStringLiteral("_fim"));
        // After the run the desk's line is found by the name typed at its registration, and its
        // ending tells the outcome.
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text().contains(QStringLiteral("CAIXA DA LOJA"))) {
                EXPECT_TRUE(lista->item(i)->text().endsWith(QStringLiteral("( Caixa Fechado )"))) << lista->item(i)->text().toStdString();
            }
        clica(j, QStringLiteral("btnVoltar"));
    });
}

// Compares the database with the sales written at the desk: each receipt, its items, the stock and
// the desk's state. The list must hold every receipt this desk has had in the database, because
// the counts at the end are not limited to a day or a receipt.
void UmMesLoja::confereVendasDoCaixa(const QList<VendaDoCaixa>& vendas, const QMap<int, double>& estoqueAntes)
{
    // Quantity sold by product, gathered over all the receipts, because the stock can only be
    // checked against the sum.
    QMap<int, double> vendido;
    for (const VendaDoCaixa& v : vendas) {
        SCOPED_TRACE(v.cupom);
        // A receipt is looked up by its number together with the desk, so that an equal number
        // from another desk is not taken for it.
        const QVariantMap k{{QStringLiteral("c"), v.cupom}, {QStringLiteral("x"), kCaixa}};
        const auto cupom = linhasSql(kApp, QStringLiteral("SELECT SUB_TOT, VLR_PAG, DATA_CUPOM, FORMA_PAG, BAIXA_ESTOQUE FROM CUPOM_FISCAL "
                                                          "WHERE NRO_CUPOM = :c AND NRO_CX = :x"),
                                     k);
        // Fatal, since the columns below are read from the first row. It fails both for a missing
        // receipt and for one stored twice.
        ASSERT_EQ(cupom.size(), 1) << "the receipt is not stored once";
        // The stored amount is rounded to two decimals before the text comparison, so that both
        // sides are written alike: 24.5 and 24.50 would differ as text.
        EXPECT_EQ(vk::Decimal::parse(cupom[0][0].toString()).round(2).toString(), v.total);
        EXPECT_EQ(cupom[0][2].toDate(), QDate::currentDate());
        // The desk wrote the payment form as the code 00; the shop's database holds it by name.
        EXPECT_EQ(cupom[0][3].toString(), QStringLiteral("Dinheiro"));
        // Ordered by item number, because the rows are compared by position with the items as the
        // desk wrote them.
        const auto itens = linhasSql(kApp, QStringLiteral("SELECT COD_MER, QTD_VEN, SUB_TOT FROM ITENSCUPOM WHERE NRO_CUPOM = :c AND NRO_CX = :x "
                                                          "ORDER BY NRO_ITEM"),
                                     k);
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(itens.size(), v.itens.size()) << "its items are not stored once each";
        for (int i = 0; i < itens.size(); ++i) {
            const auto& [produto, qtd, total] = v.itens[i];
            EXPECT_EQ(itens[i][0].toInt(), produto);
            EXPECT_DOUBLE_EQ(itens[i][1].toDouble(), qtd.toDouble());
            EXPECT_EQ(vk::Decimal::parse(itens[i][2].toString()).round(2).toString(), total);
            // The second product adds 1 from the first receipt and 3 from the second, 4 in all.
            vendido[produto] += qtd.toDouble();
        }
    }
    // The stock moved once for each item, and logged once.
    for (auto it = vendido.cbegin(); it != vendido.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const double agora =
            valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), it.key()}}).toDouble();
        // A product that had 20 and sold 4 must now have 16. The small tolerance covers the
        // doubles' rounding, and is far below one unit.
        EXPECT_NEAR(agora, estoqueAntes.value(it.key()) - it.value(), 0.0005);
    }
    // Two items and one item make 3 rows expected for the desk.
    int itens = 0;
    for (const VendaDoCaixa& v : vendas) itens += v.itens.size();
    // Counted over the whole desk, so items stored under a receipt number not in the list are
    // noticed as well.
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE NRO_CX = :x"), {{QStringLiteral("x"), kCaixa}}).toInt(), itens);
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CX = :x"), {{QStringLiteral("x"), kCaixa}}).toInt(),
              vendas.size());
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT PODEENVIAR FROM MER_CAIXAS WHERE NRO_CAI = :n"), {{QStringLiteral("n"), kCaixa}}).toString(),
              QStringLiteral("T"))
        << "the desk is not closed";
}

} // namespace vk::test

namespace vk::test {

namespace {

// The chain's remote tables of its company 12.345.678/0001-95, as the chain set them up: the
// stores, their customers and each store's balances.
QString tabelasDaRede()
{
    // The digits that start each table name are the company's registration number, the same that
    // redeConfigurada types in the settings; the two must stay equal. Only store 2 is entered, and
    // the customer and balance tables start empty.
    return QStringLiteral(
        "create table 12345678000195_loja (id_loj int, ape_loj varchar(30), cnpj_loj varchar(18), ultima_atualizacao date, "
        "usuario_vorlen varchar(100));"
        "create table 12345678000195_cliente (id int auto_increment primary key, cnpj_cpf varchar(18), nom_cli varchar(100), "
        "end_cli varchar(100), bai_cli varchar(50), cid_cli varchar(50), uf_cli varchar(2), cep_cli varchar(10), "
        "fone1 varchar(20), fone2 varchar(20), celular1 varchar(20), email1 varchar(100), email2 varchar(100), ativo int);"
        "create table 12345678000195_conta (id int auto_increment primary key, cnpj_cpf varchar(18), id_loj int, "
        "sal_vencer decimal(15,2), sal_vencido decimal(15,2), sal_credor decimal(15,2), sal_compra decimal(15,2), "
        "primeiro_vencimento date, ultimo_vencimento date);"
        "insert into 12345678000195_loja (id_loj, ape_loj) values (2, 'LOJA CENTRO')");
}

} // namespace

// Creates the chain's tables on the given server, then types the connection in the general
// settings window. redeEnviada relies on both.
void UmMesLoja::redeConfigurada(const MySqlServer& servidor)
{
    // The tables come first, and a failure here ends the step before any setting is changed. The
    // cast is needed because the server is received as const while running SQL on it is not a
    // const operation.
    ASSERT_TRUE(const_cast<MySqlServer&>(servidor).sql(tabelasDaRede())) << servidor.error().toStdString();
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [&](QDialog& j) {
        auto* ligado = campo<QCheckBox>(j, QStringLiteral("recWeb_Habil_Saldo"));
        ASSERT_NE(ligado, nullptr);
        // The box may be on a tab that is not showing, so its tab is brought forward before the
        // click.
        mostraAbaDe(*ligado);
        // A click toggles the box, so it is given only when the box is off.
        if (!ligado->isChecked()) clica(ligado);
        digitaNaAba(j, QStringLiteral("recWeb_ape_loja"), QStringLiteral("LOJA MATRIZ"));
        // This shop is store 1 of the chain, distinct from store 2 that the chain's table already
        // holds.
        digitaNaAba(j, QStringLiteral("recWeb_nro_loja"), QStringLiteral("1"));
        digitaNaAba(j, QStringLiteral("recWeb_cnpj_principa"), QStringLiteral("12345678000195"));
        digitaNaAba(j, QStringLiteral("recWeb_servidor"), QStringLiteral("127.0.0.1"));
        // The port is asked of the running server, not written as a fixed number.
        digitaNaAba(j, QStringLiteral("recWeb_porta"), QString::number(servidor.port()));
        digitaNaAba(j, QStringLiteral("recWeb_banco"), servidor.banco());
        digitaNaAba(j, QStringLiteral("recWeb_usuario"), QStringLiteral("rede"));
        digitaNaAba(j, QStringLiteral("recWeb_senha"), QStringLiteral("senha da rede"));
        foto(j, QStringLiteral("loja_rede_configuracao"));
        // The answer is arranged before the click, because the question appears while the click is
        // still being handled.
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    // The chain's password is kept sealed.
    const QString guardado = linhasSql(kApp, QStringLiteral("SELECT CAMPO_VALOR, MEMO_CONTRATO FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'RECWEB_SENHA'"))
                                 .value(0)
                                 .value(0)
                                 .toString();
    EXPECT_FALSE(guardado.contains(QStringLiteral("senha da rede")));
}

// Runs the sending of balances to the chain and returns the last line of the window's log, which
// the caller can compare with what it expects. The result stays empty if the log is missing or has
// no text. The connection must have been set by redeConfigurada.
QString UmMesLoja::redeEnviada(const QString& nomeFoto)
{
    QString ultima;
    abreJanela(QStringLiteral("LanarsaldodecontasparaWEB1"), [&](QDialog& j) {
        foto(j, nomeFoto);
        clica(j, QStringLiteral("btnLancaWeb"));
        foto(j, nomeFoto + QStringLiteral("_fim"));
        auto* memo = campo<QPlainTextEdit>(j, QStringLiteral("Memo"));
        ASSERT_NE(memo, nullptr);
        // Blank lines are dropped, so that the last entry is the last message and not the end of
        // the text.
        const QStringList linhas = memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // last() must not be called on an empty list, hence the test.
        ultima = linhas.isEmpty() ? QString() : linhas.last();
        // A single log line containing "Erro" fails the step, and the whole log is shown with the
        // failure.
        EXPECT_EQ(linhas.filter(QStringLiteral("Erro")).size(), 0) << memo->toPlainText().toStdString();
        clica(j, QStringLiteral("btnSair"));
    });
    return ultima;
}

} // namespace vk::test

namespace vk::test {

namespace {

// The name is typed at the registration and later searched for in the printed book, so both uses
// share this constant.
constexpr const char* kHerbicida = "HERBICIDA GLIFOSATO 20L";
// Used to register the product, to find its code afterwards and to sell it at the counter.
constexpr const char* kBarrasHerbicida = "7898000000013";

} // namespace

// Takes a pesticide from its registration to the month's book: settings, technician, product,
// prescription data, order, invoice, prescription. Each stage needs the one before it, and the
// codes found on the way (technician, product, invoice) are passed on to the later ones. A fatal
// failure in this method's own body stops the rest.
void UmMesLoja::agroReceita()
{
    // The prescription settings: the technician's ART numbers and series.
    abreJanela(QStringLiteral("ConfiguraesdeReceitas"), [this](QDialog& j) {
        clica(j, QStringLiteral("btnEditar"));
        digita(j, QStringLiteral("edtNroItens"), QStringLiteral("4"));
        digita(j, QStringLiteral("edtArtIni"), QStringLiteral("1"));
        digita(j, QStringLiteral("edtArtFin"), QStringLiteral("500"));
        // The current number is 7, within the range 1 to 500 typed above. The prescription stored
        // later must carry 7 and leave 8 as the next one.
        digita(j, QStringLiteral("edtArtAtual"), QStringLiteral("7"));
        digita(j, QStringLiteral("edtSerieArt"), QStringLiteral("RS-2026/01"));
        foto(j, QStringLiteral("loja_agro_configuracao"));
        clica(j, QStringLiteral("btnSalvar"));
    });
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT ART_ATUAL FROM CONFIGRECEITA")).toInt(), 7);

    // The agronomist who signs.
    abreJanela(QStringLiteral("CadastrodeResponsvelTcnico"), [this](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        digita(j, QStringLiteral("edtNome"), QStringLiteral("CARLA MENDES"));
        digita(j, QStringLiteral("edtEND_TEC"), QStringLiteral("RUA DO CAMPO, 45"));
        // The postal code first: leaving it fills city and state from the shop's list, emptied
        // when it knows none.
        digita(j, QStringLiteral("edtCep"), QStringLiteral("90010-000"));
        digita(j, QStringLiteral("edtCidade"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtCpf"), QStringLiteral("111.444.777-35"));
        foto(j, QStringLiteral("loja_agro_tecnico"));
        clica(j, QStringLiteral("btnSalvar"));
    });
    // The technician's code is given by the program, so it is found by name. No row reads as 0,
    // which the next check refuses.
    const int tecnico = valorSql(kApp, QStringLiteral("SELECT COD_TEC FROM TECNICOAGRICOLA WHERE NOM_TEC = 'CARLA MENDES'")).toInt();
    ASSERT_GT(tecnico, 0) << "the technician was not stored";

    // The pesticide, marked as sold with a prescription.
    BotoesRegistro mercadoria;
    // The product window is saved with no question to answer, and through a save button of its own
    // name.
    mercadoria.pergunta.clear();
    mercadoria.salvar = QStringLiteral("btnSalvaMer");
    registra(QStringLiteral("PRODUTOS1"), QStringLiteral("loja_agro_produto"), [this](QDialog& j) {
        digitaNaAba(j, QStringLiteral("edtCOD_BAR"), QLatin1String(kBarrasHerbicida));
        digitaNaAba(j, QStringLiteral("edtNOM_MER"), QLatin1String(kHerbicida));
        digitaNaAba(j, QStringLiteral("edtAPE_CUP"), QLatin1String(kHerbicida));
        escolhe(j, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
        // A stock of 40 leaves room for the 10 sold below, and the remaining 30 is what the book's
        // closing balance is compared with.
        digitaNaAba(j, QStringLiteral("edtQTD_EST"), QStringLiteral("40"));
        digitaNaAba(j, QStringLiteral("edtUNI_MER"), QStringLiteral("UN"));
        digitaNaAba(j, QStringLiteral("edtCOD_NCM"), QStringLiteral("38089329"));
        escolhe(j, QStringLiteral("cmbCOD_TRI_ICM"), QLatin1String(vendas::kRegraSt));
        escolhe(j, QStringLiteral("cmbCOD_TRI_NFCE"), QStringLiteral("CST= 0102"));
        escolhe(j, QStringLiteral("cmbCOD_TRI_PC"), QStringLiteral("49"));
        digitaNaAba(j, QStringLiteral("edtValorOriginal"), QStringLiteral("80,00"));
        digitaNaAba(j, QStringLiteral("edtLUCRO"), QStringLiteral("50"));
        auto* receita = campo<QCheckBox>(j, QStringLiteral("chkCAD_RECEITA"));
        ASSERT_NE(receita, nullptr);
        mostraAbaDe(*receita);
        // Clicked only when off, since a second click would take the mark away and the product
        // would no longer need a prescription.
        if (!receita->isChecked()) clica(receita);
    }, mercadoria);
    const auto produto = linhasSql(kApp, QStringLiteral("SELECT COD_RED, CAD_RECEITA, QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"),
                                   {{QStringLiteral("b"), QLatin1String(kBarrasHerbicida)}});
    // Fatal, because the product's code is taken from this row and everything that follows depends
    // on it.
    ASSERT_EQ(produto.size(), 1) << "the pesticide was not registered";
    EXPECT_EQ(produto[0][1].toString(), QStringLiteral("T"));
    const int codigo = produto[0][0].toInt();

    // The prescriptions' reference lists of cultures, pests and sale units come with the
    // installation, not from a window; a new installation holds none of them yet (of the units,
    // only the packing and a few area units), so they are written here as shipped.
    {
        ConfigGeralStore& config = contexto().configuracao();
        // The units already installed are read first because writing replaces the whole text; they
        // must be kept along with the new ones.
        const QString unidades = config.Busca_Valor_ReferenciaMemo(QStringLiteral("memoUnidade"));
        ASSERT_FALSE(unidades.isEmpty()) << "the installation has no units";
        // Each line is a code and a name split by a semicolon. Trimming the old text and adding
        // one line break puts the new units on lines of their own, with no blank line between.
        config.Grava_Valor_ReferenciaMemo(QStringLiteral("memoUnidade"), unidades.trimmed() + QStringLiteral("\r\n195;ha\r\n102;litro"));
        config.Grava_Valor_ReferenciaMemo(QStringLiteral("memoCultura"), QStringLiteral("10;Soja\r\n20;Milho"));
        // Pest lines have three parts: code, scientific name and common name.
        config.Grava_Valor_ReferenciaMemo(QStringLiteral("MemoDiagnostic1"), QStringLiteral("5;Conyza bonariensis;Buva\r\n6;Spodoptera frugiperda;Lagarta do cartucho"));
        // Committed before the next window opens, so that the lists are there for it whichever
        // transaction it reads in.
        ASSERT_TRUE(contexto().modAplicativo().dtmCommit());
    }

    // Its prescription data: the dose a hectare, the pest, its MAPA registration.
    abreJanela(QStringLiteral("CadastrodeReceituario"), [&](QDialog& j) {
        // The concrete window type is needed to reach its buttons and its fields, which are kept
        // by column name.
        auto* f = qobject_cast<TfrmReceituarioCad_mercadoria_V2*>(&j);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->localiza(codigo)) << "the pesticide is not listed";
        // The product's MAPA registration added to the list first.
        clica(f->btnAddCodMapa);
        digita(f->edtCodMapaNovo, QStringLiteral("08506"));
        digita(f->edtDescMapaNovo, QStringLiteral("GLIFOSATO"));
        foto(j, QStringLiteral("loja_agro_codigo_mapa"));
        // The same save button serves two purposes here: first it stores the new MAPA code, later
        // the prescription data. Each click has its own question, so each answer is arranged just
        // before its click.
        dialogs.expect(QString::fromUtf8("Confirma adicionar código MAPA ?")).click(QStringLiteral("Confirma"));
        clica(f->btnSalvar);
        clica(f->btnEditar);
        digita(f->edits.value(QStringLiteral("DIAGNOSTICO")), QStringLiteral("BUVA"));
        digita(f->edits.value(QStringLiteral("QTD_P_HEC")), QStringLiteral("2,5"));
        // The culture, pest and units chosen here must exist in the lists written above: pest 5,
        // culture 10, units 195 and 102.
        escolhe(f->codigos.value(QStringLiteral("COD_DIAG")), QStringLiteral("CONYZA"));
        escolhe(f->codigos.value(QStringLiteral("COD_CULT")), QStringLiteral("SOJA"));
        escolhe(f->codigos.value(QStringLiteral("COD_UNI_A")), QStringLiteral("ha"));
        escolhe(f->codigos.value(QStringLiteral("COD_UNI_V")), QStringLiteral("litro"));
        digita(f->edtBuscaMapa, QStringLiteral("08506"));
        clica(f->btnbuscaMapa);
        // Compared as text, because the code starts with a zero that a number would lose.
        EXPECT_EQ(f->codigos.value(QStringLiteral("COD_PRO_MAPA"))->currentData().toString(), QStringLiteral("08506"));
        foto(j, QStringLiteral("loja_agro_dados_receita"));
        dialogs.expect(QStringLiteral("Confirma receita da mercadoria ?")).click(QStringLiteral("Confirma"));
        clica(f->btnSalvar);
        clica(f->btnVoltar);
    });
    // Exactly one record must exist for the product: saving the MAPA code and then the data must
    // not leave two.
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM RECEITUARIO WHERE COD_MER = :c"), {{QStringLiteral("c"), codigo}}).toInt(), 1);

    // The farmer's order at the counter: 10 of the pesticide and a soft drink; invoiced.
    const int empresa = codigoDaEmpresa(0);
    ASSERT_GT(empresa, 0);
    abreJanela(QStringLiteral("erminaldeVenda1"), [&](QDialog& j) {
        auto* f = qobject_cast<TfrmPacoteBD_V2*>(&j);
        ASSERT_NE(f, nullptr);
        // The quantity goes in the same box as the barcode, ended by F8 instead of Return. The 10
        // therefore applies to the pesticide read next.
        digita(f->edtMercadorias, QStringLiteral("10"), Qt::Key_F8);
        digita(f->edtMercadorias, QLatin1String(kBarrasHerbicida), Qt::Key_Return);
        digita(f->edtMercadorias, vendas::produtosSt()[0].barras, Qt::Key_Return);
        // Counts the order's lines, not its units: 10 of one product and one of another make 2.
        EXPECT_EQ(f->NumeroItens, 2);
        foto(*f, QStringLiteral("loja_agro_pedido"));
        // The closing window's steps are set up before F4 is pressed, because F4 opens it and does
        // not return until it is closed.
        esperaJanela(QStringLiteral("Fechamento Pedido de venda"), [&](QDialog& d) {
            auto& p = static_cast<Tfrm_PDV_Fechamento&>(d);
            digita(p.edtCodigoCliente, QString::number(empresa));
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        });
        QTest::keyClick(f->edtMercadorias, Qt::Key_F4);
        // The count goes back to 0 once the order is stored and the screen is ready for another.
        EXPECT_EQ(f->NumeroItens, 0) << "the order was not stored";
        QTest::keyClick(f->edtMercadorias, Qt::Key_F10);
    });
    // Fatal failures inside the window's lambda do not end this method by themselves. Without this
    // check the invoice would be attempted with no order behind it.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    int nroVen = 0;
    abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
        auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
        ASSERT_NE(lista, nullptr);
        // The number is kept outside the lambda, since the prescription and the checks below look
        // the invoice up by it. It stays 0 if no invoice was made.
        nroVen = passo3_GravaNota(*lista);
        clica(lista->btnSair);
    });
    ASSERT_GT(nroVen, 0);
    // Summed, so that the result holds even if the product took more than one line of the invoice.
    // The prescription's quantity is compared with this figure.
    const double vendido = valorSql(kApp, QStringLiteral("SELECT SUM(QTD_MER) FROM ITENS_NOTA WHERE NRO_VEN = :v AND COD_MER = :c"),
                                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codigo}})
                               .toDouble();
    EXPECT_EQ(vendido, 10.0);

    // The prescription of the invoice's pesticide, through the three steps.
    abreJanela(QStringLiteral("ReceiturioAgronmico"), [&](QDialog& lista) {
        // The inclusion window's steps are arranged first; the click on btnIncluir further down is
        // what opens it.
        esperaJanela(QStringLiteral("Incluir Receituario Agronomico"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmReceituarioCad_Receitas_Dig_v2*>(&d);
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(f->localizaNota(nroVen)) << "the invoice is not offered";
            foto(d, QStringLiteral("loja_agro_receita_nota"));
            clica(f->btnProximo);
            // The step is checked after each advance, because the controls used next belong to
            // that step and the window may refuse to move on.
            ASSERT_EQ(f->passo(), 2);
            // The item is found by product code, not by position, as the invoice also carries the
            // soft drink. -1 means not found.
            int linha = -1;
            for (int i = 0; i < f->itens().size(); ++i)
                if (f->itens()[i].codMer == codigo) linha = i;
            ASSERT_GE(linha, 0) << "the pesticide is not among the invoice's items";
            // Only the pesticide's line is switched on for the prescription.
            f->alternaGera(linha);
            foto(d, QStringLiteral("loja_agro_receita_itens"));
            clica(f->btnProximo);
            ASSERT_EQ(f->passo(), 3);
            // The technician is chosen by the code found earlier, not by the text shown in the
            // list.
            f->cmbTecnico->setCurrentIndex(f->cmbTecnico->findData(tecnico));
            foto(d, QStringLiteral("loja_agro_receita"));
            dialogs.expect(QStringLiteral("Confirmar receita ?")).click(QStringLiteral("Confirma"));
            clica(f->btnSalvar);
        });
        clica(lista, QStringLiteral("btnIncluir"));
        foto(lista, QStringLiteral("loja_agro_receitas"));
    });
    // The join gives one row for each prescription item, so a single row proves one prescription
    // with one item: the soft drink did not enter it.
    const auto receita = linhasSql(kApp, QStringLiteral("SELECT r.NRO_ART, r.SERIE_ART, r.COD_TEC, i.COD_MER, i.QTD_REC FROM RECEITA r "
                                                        "JOIN ITENSRECEITA i ON i.NRO_REC = r.NRO_REC WHERE r.NRO_VEN_NOTA = :v"),
                                   {{QStringLiteral("v"), nroVen}});
    ASSERT_EQ(receita.size(), 1) << "the prescription was not stored once";
    EXPECT_EQ(receita[0][0].toInt(), 7);
    EXPECT_EQ(receita[0][1].toString(), QStringLiteral("RS-2026/01"));
    EXPECT_EQ(receita[0][2].toInt(), tecnico);
    EXPECT_EQ(receita[0][3].toInt(), codigo);
    EXPECT_DOUBLE_EQ(receita[0][4].toDouble(), vendido);
    // Storing the prescription used number 7, so the settings must now offer 8.
    EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT ART_ATUAL FROM CONFIGRECEITA")).toInt(), 8);

    // The book comes last, since it must show the prescription just stored.
    livroDoMes(codigo);
}

// Prints the month's pesticide book to a PDF, works out the product's balances with its own SQL
// and compares the two. It needs the product's prescription data and at least one prescription in
// the current month, as agroReceita leaves them.
void UmMesLoja::livroDoMes(int codigo)
{
    const QDate hoje = QDate::currentDate();
    // The last day is found by going one month ahead of the first and one day back, which suits
    // any month length and also December: 1 December leads to 1 January and back to the 31st.
    const QDate inicio(hoje.year(), hoje.month(), 1), fim = inicio.addMonths(1).addDays(-1);
    const QString pdf = QDir(pastaFotos()).filePath(QStringLiteral("loja_agro_livro.pdf"));
    // A book left by an earlier run is removed, so that the file found afterwards can only come
    // from this one.
    QFile::remove(pdf);
    // The month's book, model 1, printed and kept as a PDF; the period typed in its date boxes.
    abreJanela(QStringLiteral("InventriodeAgrotxicos1"), [&](QDialog& j) {
        for (const auto& [nome, data] : {std::pair{"dtInicio", inicio}, std::pair{"dtFim", fim}}) {
            auto* d = campo<QDateEdit>(j, QLatin1String(nome));
            ASSERT_NE(d, nullptr);
            // The window is made active so that the date box can take the focus for the keys that
            // follow.
            QApplication::setActiveWindow(&j);
            d->setFocus();
            // Each part of the date selected with the keys and typed over: year, month, day.
            for (const auto& [inicioParte, tamanho, parte] :
                 {std::tuple{6, 4, data.toString(QStringLiteral("yyyy"))}, std::tuple{3, 2, data.toString(QStringLiteral("MM"))},
                  std::tuple{0, 2, data.toString(QStringLiteral("dd"))}}) {
                // The text is dd/MM/yyyy, so the day starts at position 0, the month at 3 and the
                // year at 6. For the month, Home and three steps right reach it, and two more with
                // Shift select its digits. The day is typed last because a 31 can be refused while
                // the box still holds a shorter month.
                QTest::keyClick(d, Qt::Key_Home);
                for (int k = 0; k < inicioParte; ++k) QTest::keyClick(d, Qt::Key_Right);
                for (int k = 0; k < tamanho; ++k) QTest::keyClick(d, Qt::Key_Right, Qt::ShiftModifier);
                QTest::keyClicks(d, parte);
            }
            // The period must be right before anything is printed; a wrong date would otherwise
            // show up only as balances that do not match.
            ASSERT_EQ(d->date(), data) << nome;
        }
        escolhe(j, QStringLiteral("cmbModelo"), QString::fromUtf8("Inventário de agrotóxicos ( modelo 1 )"));
        foto(j, QStringLiteral("loja_agro_livro_janela"));
        // The preview's handling is arranged before the print button is clicked, as the preview
        // opens during that click.
        esperaPreviaEmPdf(QStringLiteral("loja_agro_livro"), pdf);
        clica(j, QStringLiteral("btnImprimir"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_TRUE(QFile::exists(pdf)) << "the book was not kept as a PDF";

    // The book's balances from its definition: the stock the product data was given, less the
    // prescriptions, plus the ordinary purchases, before the month; then the month's.
    const QVariantMap p{{QStringLiteral("c"), codigo}, {QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}};
    const auto soma = [&](const char* sql) {
        // The opening stock query names only :c, while the month's queries also use :i and :f. The
        // test looks for the colon and the letter anywhere in the text, so a longer parameter
        // starting with one of these letters would be mistaken for it.
        QVariantMap usados; // only the parameters the statement names
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            if (QLatin1String(sql).contains(QLatin1Char(':') + it.key())) usados.insert(it.key(), it.value());
        return valorSql(kApp, QLatin1String(sql), usados).toDouble();
    };
    // COALESCE turns the null of an empty result into 0, here and in the sums below, so that a
    // product without movements still gives a balance.
    const double estIni = soma("SELECT COALESCE(MAX(EST_INI), 0) FROM RECEITUARIO WHERE COD_MER = :c");
    // Strictly before the first day, while the month's query takes both of its ends. No date is
    // counted in both.
    const double receitasAntes = soma("SELECT COALESCE(SUM(I.QTD_REC), 0) FROM ITENSRECEITA I JOIN RECEITA R ON R.NRO_REC = I.NRO_REC "
                                      "WHERE I.COD_MER = :c AND R.DATA_OPE < :i");
    const double receitasNoMes = soma("SELECT COALESCE(SUM(I.QTD_REC), 0) FROM ITENSRECEITA I JOIN RECEITA R ON R.NRO_REC = I.NRO_REC "
                                      "WHERE I.COD_MER = :c AND R.DATA_OPE BETWEEN :i AND :f");
    // Purchases are joined by note number and supplier together, because two suppliers may issue
    // the same number.
    const double comprasAntes = soma("SELECT COALESCE(SUM(I.QTD_TOTAL), 0) FROM ITENSCOMPRA I JOIN COMPRAS C ON C.NRO_NOT = I.NRO_NOT "
                                     "AND C.COD_FOR = I.COD_FOR WHERE I.COD_MER = :c AND C.DATA_EMI < :i AND C.ENTRADA_PEDIDO = 'F'");
    const double comprasNoMes = soma("SELECT COALESCE(SUM(I.QTD_TOTAL), 0) FROM ITENSCOMPRA I JOIN COMPRAS C ON C.NRO_NOT = I.NRO_NOT "
                                     "AND C.COD_FOR = I.COD_FOR WHERE I.COD_MER = :c AND C.DATA_EMI BETWEEN :i AND :f AND C.ENTRADA_PEDIDO = 'F'");
    // With an opening stock of 40, nothing before the month and 10 prescribed in it, the previous
    // balance is 40 and the current one 40 - 10 + 0 = 30.
    const double anterior = estIni - receitasAntes + comprasAntes, atual = anterior - receitasNoMes + comprasNoMes;
    // Without a prescription in the month the two balances could agree with the book while proving
    // nothing about it.
    EXPECT_GT(receitasNoMes, 0);
    // The book agrees with the stock the invoice left.
    EXPECT_DOUBLE_EQ(atual, valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codigo}}).toDouble());

    // Read back from the PDF: the product's two balances and its prescription line.
    const QString texto = pdfText(pdf);
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Finds the first line where the label is followed by a number and returns it: "1.234,5" loses
    // its thousands point, the comma becomes a point, and the result is 1234.5. The label is used
    // as part of a regular expression, so special characters in it would need escaping.
    const auto numeroApos = [&](const QString& rotulo) {
        for (const QString& l : linhas) {
            const QRegularExpressionMatch m = QRegularExpression(rotulo + QStringLiteral("\\s+([\\d.]+(,\\d+)?)")).match(l);
            if (m.hasMatch()) return m.captured(1).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
        // A lambda that returns a value cannot use a fatal assertion, so the failure is recorded
        // and -1 returned.
        ADD_FAILURE() << rotulo.toStdString() << " not in the book:\n" << texto.toStdString();
        return -1.0;
    };
    EXPECT_TRUE(texto.contains(QLatin1String(kHerbicida))) << texto.toStdString();
    EXPECT_DOUBLE_EQ(numeroApos(QStringLiteral("Saldo Anterior")), anterior);
    EXPECT_DOUBLE_EQ(numeroApos(QStringLiteral("Saldo Atual")), atual);
    // The prescription was stored today, so its line must carry today's date as the book writes
    // it.
    EXPECT_TRUE(texto.contains(hoje.toString(QStringLiteral("dd/MM/yyyy")))) << "the prescription's line is not in the book";
}

} // namespace vk::test
