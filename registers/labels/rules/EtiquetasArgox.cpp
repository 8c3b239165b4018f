/*
 * Turns the label queue into printed labels, mostly as draw calls on an Argox printer object.
 * leFilaArgox pairs each queue row with its product, and the resulting items feed the print
 * methods of ImpressaoArgox or, for the gondola sheet, a report document. The printing methods
 * share one cycle: abre opens a job, the elements are drawn, and imprimeFecha prints, closes and
 * waits. feldrin stands apart, since it composes raw printer lines, writes them to a file and
 * sends the same bytes to the port. Printing failures are not thrown but kept as text, so a caller
 * asks erro() after a run.
 */
#include "EtiquetasArgox.h"

#include "registers/labels/rules/FilaEtiquetas.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <map>

namespace vk::etiquetas {

namespace {

// Characters a to b (from 1) of a text.
QString trecho(const QString& t, int a, int b)
{
    // Positions past the end give a shorter or empty text: for a 20-character name, 16 to 30
    // yields its last 5 characters, and for a 10-character one nothing.
    return t.mid(a - 1, b - a + 1);
}

// What one label of a layout sends: the printer, the queue row and its product, the column's x
// and the column number (from 1).
struct Desenho {
    // The references borrow from preConfigurada's loop, so a Desenho is meant for a single call of
    // an element function and must not be stored.
    ImpressoraArgox& imp;
    const ItemArgox& item;
    const TextosArgox& textos;
    int x = 0;
    int coluna = 1;

    QString p(const char* campo) const { return textoDe(item.produto, campo); }
    QString nome(int a, int b) const { return trecho(p("NOM_MER"), a, b); }
    // The price comes from the product row, not from the queue row; a layout that wants the
    // queue's price has to read item.fila itself, as btn34x51 does.
    QString preco(const char* padrao) const { return formata(QString::fromLatin1(padrao), decimalDe(item.produto, "VLR_VEN")); }
    void texto(int tx, int ty, int fonte, const QString& t, int multH = 1) const
    {
        imp.A_Prn_Text(tx, ty, 1, fonte, 0, multH, 1, 'n', 2, t);
    }
    void barras(int bx, int by, char tipo, int altura, const QString& dados) const
    {
        imp.A_Prn_Barcode(bx, by, 1, tipo, 0, 0, altura, 'b', 1, dados);
    }
    // Picks the entry of the current column, for elements whose x does not follow Desenho::x. With
    // {10, 205}, column 2 gives 205. The list needs one entry for each column of the layout, as
    // nothing checks the index.
    int colX(std::initializer_list<int> v) const { return *(v.begin() + (coluna - 1)); }
};

using Elementos = void (*)(const Desenho&);

// One table entry is a whole layout. The size of colunas is also the number of labels across,
// which preConfigurada uses to decide when a row is full.
struct Fixo {
    // Read as Latin-1 while the caption is read as UTF-8, so names should stay plain ASCII;
    // accents belong in the caption only.
    const char* nome;
    const char* legenda;
    std::vector<int> colunas; // x of each column; one-across layouts draw at their own x
    int pausa;
    Elementos elementos;
};

// Built on the first call and kept for the life of the program, so pointers to its entries stay
// valid. The lambdas must capture nothing, because Elementos is a plain function pointer; whatever
// they need arrives through Desenho.
const std::vector<Fixo>& fixos()
{
    static const std::vector<Fixo> v{
        {"btn10x4", "100 x 40 mm (1 col)", {0}, 700,
         [](const Desenho& e) {
             // An empty reference or a code of 0 is left out together with its caption. toLongLong
             // gives 0 for text that is no number, so such a code is skipped as well.
             if (!e.p("REF_MER").isEmpty()) e.texto(273, 115, 2, QStringLiteral("Ref.: ") + e.p("REF_MER"));
             if (e.p("COD_RED").toLongLong() > 0) e.texto(273, 100, 2, QStringLiteral("Cod.: ") + e.p("COD_RED"));
             e.texto(15, 63, 3, e.p("NOM_MER") + QStringLiteral(" - ") + e.p("UNI_MER"));
             e.texto(15, 43, 3, e.p("APLICACAO"));
             if (!e.p("COD_BAR").isEmpty()) e.barras(15, 85, 'A', 45, e.p("COD_BAR"));
         }},
        {"btn10x35", "100 x 35 mm (1 col)", {0}, 700,
         [](const Desenho& e) {
             if (!e.p("LOC_MER").isEmpty()) e.texto(285, 110, 2, QStringLiteral("Loc.: ") + e.p("LOC_MER"));
             if (!e.p("REF_MER").isEmpty()) e.texto(285, 95, 2, QStringLiteral("Ref.: ") + e.p("REF_MER"));
             if (e.p("COD_RED").toLongLong() > 0) e.texto(285, 80, 2, QStringLiteral("Cod.: ") + e.p("COD_RED"));
             if (!e.p("COD_BAR").isEmpty()) e.barras(15, 65, 'A', 45, e.p("COD_BAR"));
             e.texto(15, 40, 3, e.p("NOM_MER"));
             e.texto(15, 20, 3, e.p("APLICACAO"));
         }},
        {"btn5x2", "50 x 25 mm (2 col)", {10, 210}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 5, 2, e.p("LOC_MER"));
             e.texto(e.x, 20, 2, e.preco("#,##0.00"));
             e.texto(e.x + 130, 20, 2, e.p("UNI_MER"));
             // The bars have their own x in the second column, 205, where the texts stand at 210.
             e.barras(e.colX({10, 205}), 32, 'A', 30, e.p("COD_BAR"));
             e.texto(e.x, 75, 2, e.p("NOM_MER"));
         }},
        {"btn40x20", "40 x 20 mm (2 col)", {10, 180}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 63, 2, e.preco("R$ #,##0.00"));
             e.texto(e.x, 50, 2, e.nome(1, 26));
             e.texto(e.x, 37, 2, e.p("REF_MER"));
             e.barras(e.x + 3, 5, 'a', 25, e.p("COD_BAR"));
         }},
        {"btn6x3", "60 x 30 mm (1 col)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(10, 5, 2, QStringLiteral("Ref.: ") + e.p("REF_MER"));
             e.texto(10, 20, 2, QStringLiteral("R$ ") + e.preco("#,##0.00"));
             e.texto(140, 20, 2, e.p("UNI_MER"));
             e.barras(10, 32, 'A', 30, e.p("COD_BAR"));
             e.texto(10, 75, 2, e.p("NOM_MER"));
         }},
        {"btn6x3sVenda", "60 x 30 mm (s/ Venda)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(10, 5, 2, QStringLiteral("Ref.: ") + e.p("REF_MER"));
             e.texto(140, 20, 2, e.p("UNI_MER"));
             e.barras(10, 32, 'A', 30, e.p("COD_BAR"));
             e.texto(10, 75, 2, e.p("NOM_MER"));
         }},
        {"btn6x3emp", "60 x 30 mm (Emp.)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(10, 5, 2, QStringLiteral("Ref.: ") + e.p("REF_MER"));
             e.texto(10, 20, 2, QStringLiteral("R$ ") + e.preco("#,##0.00"));
             // The queue row's bar code takes precedence and the product's serves only when that
             // is empty. The same choice feeds both the printed digits and the bars, so the two
             // agree.
             const QString barras = textoDe(e.item.fila, "BARRAS").isEmpty() ? e.p("COD_BAR") : textoDe(e.item.fila, "BARRAS");
             e.texto(90, 20, 2, barras);
             e.barras(10, 35, 'A', 30, barras);
             e.texto(10, 75, 2, textoDe(e.item.fila, "NOME"));
             e.texto(10, 90, 2, e.textos.empresaNome);
         }},
        {"btn3x3", "30 x 30 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.barras(160, 6, 'D', 30, e.p("COD_BAR"));
             e.texto(160, 70, 2, e.p("APLICACAO"));
             e.texto(160, 85, 2, e.p("REF_MER"));
             e.texto(160, 100, 2, e.preco("##0.0"));
         }},
        {"btn30x30mod2", "30 x 30 mm (c/ Alça 2)", {0}, 1000,
         [](const Desenho& e) {
             e.barras(35, 6, 'D', 30, e.p("COD_BAR"));
             // The name is split after character 18: the first 18 go to y 85 and up to 40 more to
             // y 70. A shorter name leaves this line empty.
             e.texto(20, 70, 2, e.nome(19, 58));
             e.texto(20, 85, 2, e.nome(1, 18));
             e.texto(20, 100, 2, trecho(e.p("LOC_MER"), 1, 18));
         }},
        {"btn16x10", "16 x 10 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.barras(92, 0, 'D', 30, e.p("COD_BAR"));
             e.texto(30, 0, 2, e.preco("#0.00").left(15));
             e.texto(30, 10, 1, trecho(e.p("APLICACAO2"), 1, 20));
             e.texto(30, 18, 1, trecho(e.p("APLICACAO"), 1, 20));
             e.texto(30, 26, 1, trecho(e.p("REF_MER"), 1, 20));
         }},
        {"btn24x19", "24 x 19 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(17, 5, 1, trecho(e.p("APLICACAO"), 1, 20));
             e.texto(17, 13, 1, trecho(e.p("REF_MER"), 1, 20));
             e.texto(17, 25, 2, e.preco("##0.0"));
             e.barras(30, 38, 'D', 25, e.p("COD_BAR"));
         }},
        {"btn63x13", "63 x 13 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(135, 5, 2, trecho(e.p("LOC_MER"), 1, 20));
             e.texto(135, 18, 2, trecho(e.p("REF_MER"), 1, 20));
             e.texto(135, 32, 2, e.nome(1, 20));
             e.barras(20, 5, 'D', 30, e.p("COD_BAR"));
         }},
        {"btn55x10", "55 x 10 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(120, 3, 2, trecho(e.p("LOC_MER"), 1, 20));
             e.texto(120, 13, 2, e.nome(1, 20));
             e.texto(120, 24, 2, trecho(e.p("REF_MER"), 1, 20));
             e.barras(15, 3, 'D', 20, e.p("COD_BAR"));
         }},
        {"btn24x19_2col", "24 x 19 mm (2 col)", {17, 230}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 5, 1, e.nome(20, 59));
             e.texto(e.x, 13, 1, e.nome(1, 19));
             e.texto(e.x, 25, 1, trecho(e.p("LOC_MER"), 1, 20));
             // Only the first column's bars are moved, by 1, giving x 18 and 230.
             e.barras(e.x + (e.coluna == 1 ? 1 : 0), 38, 'D', 25, e.p("COD_BAR"));
         }},
        {"btn34x51", "34 x 51 mm (3 col) R.V.", {5, 142, 280}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 170, 3, e.textos.nomeLoja);
             e.texto(e.x, 150, 2, QStringLiteral("Ref:") + trecho(e.p("REF_MER"), 1, 17));
             // Name, bar code and price of this layout come from the queue row, so they can differ
             // from what the product record holds; only the reference is the product's.
             const QString nomeFila = textoDe(e.item.fila, "NOME");
             e.texto(e.x, 135, 2, trecho(nomeFila, 1, 20));
             e.texto(e.x, 120, 2, trecho(nomeFila, 21, 40));
             e.barras(e.x, 25, 'D', 65, textoDe(e.item.fila, "BARRAS"));
             // The price right-aligned in 15 characters, cut on the left when longer.
             e.texto(e.x, 5, 2, QStringLiteral("R$ ") + formata(QStringLiteral("#,##0.00"), decimalDe(e.item.fila, "VLR_VEN")).rightJustified(15, u' ').right(15));
         }},
        {"btn22x33", "22 x 33 mm (3 col)", {7, 147, 289}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 70, 2, e.nome(1, 21));
             e.texto(e.x, 60, 2, e.nome(22, 42));
             e.texto(e.x + 8, 50, 2, QStringLiteral("Ref: ") + trecho(e.p("REF_MER"), 1, 16));
             e.barras(e.x, 5, 'D', 35, e.p("COD_BAR"));
         }},
        {"btn22x33v2", "22 x 33 mm (3 col) 2", {1, 145, 287}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 75, 2, trecho(e.textos.empresaNome, 1, 21));
             e.texto(e.x, 65, 2, QStringLiteral("   ") + trecho(e.textos.empresaFone, 1, 21));
             e.texto(e.x, 55, 2, e.nome(1, 21));
             e.texto(e.x, 45, 2, QStringLiteral("     Ref: ") + e.p("REF_MER"));
             e.texto(e.x, 35, 2, QStringLiteral("     ") + e.p("COD_BAR"));
             // The shift depends on the column: 1 + 19 = 20, then 145 + 18 = 163 and 287 + 18 =
             // 305.
             e.barras(e.x + (e.coluna == 1 ? 19 : 18), 5, 'd', 25, e.p("COD_BAR"));
         }},
        {"btn16x7", "16 x 7 mm (c/ Alça)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(10, 2, 1, trecho(e.p("APLICACAO"), 1, 20));
             e.texto(10, 9, 1, trecho(e.p("REF_MER"), 1, 20));
             e.texto(10, 16, 2, e.preco("##0.0"));
             e.barras(8, 28, 'D', 20, e.p("COD_BAR"));
         }},
        {"btn24x194col", "24 x 19 mm (4 col)", {17, 113, 210, 305}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 5, 1, e.nome(20, 59));
             e.texto(e.x, 13, 1, e.nome(1, 19));
             e.texto(e.x, 25, 1, trecho(e.p("LOC_MER"), 1, 20));
             e.texto(e.x, 75, 1, e.preco("R$ #,##0.00"));
             // Bars stand at x 18, 115, 212 and 307: one unit right of the texts in the first
             // column, two in the others.
             e.barras(e.x + (e.coluna == 1 ? 1 : 2), 38, 'D', 25, e.p("COD_BAR"));
         }},
        {"btn26x153col", "26 x 15 mm (3 col) ", {10, 125, 240}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 46, 1, trecho(e.p("APE_CUP"), 1, 21));
             e.barras(e.x + 5, 17, 'D', 20, e.p("COD_BAR"));
             e.texto(e.x, 5, 2, e.preco("R$ #,##0.00"));
         }},
        {"btn25x102col", "25 x 10 mm (c/ Alça 2)", {0}, 1000,
         [](const Desenho& e) {
             e.texto(135, 0, 2, trecho(e.p("APLICACAO"), 1, 20));
             e.texto(135, 11, 2, trecho(e.p("REF_MER"), 1, 20));
             e.texto(135, 24, 2, e.preco("##0.00"));
             e.barras(25, 0, 'D', 25, e.p("COD_BAR"));
         }},
        {"btn40x20D", "40 x 20 mm (2 col) Quendo", {20, 193}, 1000,
         [](const Desenho& e) {
             e.texto(e.x, 40, 2, e.nome(1, 26));
             e.barras(e.x, 5, 'D', 25, e.p("COD_BAR"));
         }},
        {"btn30x40", "30 x 40 mm (3 col)", {7, 135, 270}, 1000,
         [](const Desenho& e) {
             // The shop name has its own x for each column, a few units off the other texts, and
             // in the first column it also sits 2 units higher in y.
             const int lojaX = e.colX({6, 137, 272});
             e.texto(lojaX, e.coluna == 1 ? 112 : 110, 2, e.textos.nomeLoja);
             e.texto(e.x, 80, 2, QStringLiteral("CODIGO ") + e.p("COD_BAR"));
             // Uses the second sale price, followed by its configured name; the ordinary sale
             // price is drawn separately below in font 3.
             e.texto(e.x, 50, 2, formata(QStringLiteral("R$ #,##0.00"), decimalDe(e.item.produto, "VLR_VEN_2")) + QStringLiteral(" ") + e.textos.nomeVenda2);
             e.texto(e.x, 10, 3, e.preco("R$ #,##0.00"));
         }},
        {"btn50x30", "50 x 30 mm (2 col) ", {15, 225}, 1000,
         [](const Desenho& e) {
             e.texto(e.x + 5, 20, 2, e.p("COD_BAR"));
             e.barras(e.x, 30, 'a', 30, e.p("COD_BAR"));
             e.texto(e.x, 66, 2, e.nome(27, 49));
             e.texto(e.x, 78, 2, e.nome(1, 26));
             // The final 2 is multH, which the other texts of this table leave at 1.
             e.texto(e.x, 90, 2, e.preco("R$ #,##0.00"), 2);
         }},
    };
    return v;
}

} // namespace

// Reads the rows with a quantity above zero and looks up each product by code. Both queries run on
// the main transaction, and nothing is written or committed here.
std::vector<ItemArgox> leFilaArgox(TdtmAplicativo& api, const QString& ordem)
{
    static const QStringList ordens{QStringLiteral("CODIGO"), QStringLiteral("BARRAS"), QStringLiteral("NOME")};
    // The order is joined into the SQL text, since a column name cannot be a parameter. Only the
    // three listed columns pass, in either case; anything else, an empty text included, sorts by
    // NOME.
    const QString o = ordens.contains(ordem.toUpper()) ? ordem.toUpper() : QStringLiteral("NOME");
    std::vector<ItemArgox> itens;
    vk::db::Query fila(api.mainDb, &api.mainTx);
    fila.setSql(QStringLiteral("select * from ETIQUETAREAD where QUANTIDADE > 0 order by ") + o);
    vk::db::Query produto(api.mainDb, &api.mainTx);
    // Prepared once outside the loop and reopened with a new code for each queue row, which is why
    // it is closed at the end of every pass.
    produto.setSql(QStringLiteral("select * from MERCADORIAS where COD_RED = :c"));
    for (fila.Open(); !fila.Eof(); fila.Next()) {
        ItemArgox item;
        item.fila = linhaDaConsulta(fila);
        item.quantidade = decimalDe(item.fila, "QUANTIDADE");
        produto.setParam(QStringLiteral("c"), item.fila.value(QStringLiteral("CODIGO")).toInt());
        produto.Open();
        if (!produto.Eof()) { // a product gone is passed over
            item.produto = linhaDaConsulta(produto);
            itens.push_back(std::move(item));
        }
        produto.Close();
    }
    fila.Close();
    return itens;
}

const std::vector<LayoutArgox>& layoutsArgox()
{
    static const std::vector<LayoutArgox> v = [] {
        std::vector<LayoutArgox> l;
        for (const Fixo& f : fixos())
            l.push_back({QString::fromLatin1(f.nome), QString::fromUtf8(f.legenda), int(f.colunas.size())});
        // Feldrin is appended by hand because it has no entry in fixos(): preConfigurada answers
        // false for its name, and the caller has to use feldrin() instead.
        l.push_back({QStringLiteral("btnFeldrin"), QStringLiteral("Feldrin"), 2});
        return l;
    }();
    return v;
}

// The port is trimmed and upper-cased before it is compared, so " lpt1 " is accepted. An unknown
// port does not stop construction; it only leaves a message for erro().
ImpressaoArgox::ImpressaoArgox(ImpressoraArgox& impressora, const QString& porta, const QString& enderecoRede,
                               const TextosArgox& textos)
    : m_imp(impressora), m_porta(porta.trimmed().toUpper()), m_endereco(enderecoRede), m_textos(textos)
{
    // The default wait blocks the calling thread. It can be replaced, or emptied to print without
    // waiting, because each use tests it first.
    pausa = [](int ms) { QThread::msleep(ulong(ms)); };
    if (selecaoDaPorta(m_porta) == 0)
        m_erro = QString::fromUtf8("Porta da impressora de etiquetas não reconhecida: ") + porta +
                 QString::fromUtf8(" (use LPT1, LPT2, LPT3, COM1, COM2, COM3 ou REDE)");
}

// A message of this class wins over the printer object's. The latter is available only when the
// object is an EscritorPpla; any other implementation reports nothing here.
QString ImpressaoArgox::erro() const
{
    if (!m_erro.isEmpty())
        return m_erro;
    if (const auto* ppla = dynamic_cast<const EscritorPpla*>(&m_imp))
        return ppla->erro();
    return {};
}

// Starts a job and has to precede the drawing calls. The second argument changes meaning with the
// port: the network address for selection 10, otherwise a file name.
void ImpressaoArgox::abre()
{
    const int selecao = selecaoDaPorta(m_porta);
    m_imp.A_CreatePrn(selecao, selecao == 10 ? m_endereco : QStringLiteral("ppla.txt"));
    m_imp.A_Set_Darkness(12);
}

// Ends the job begun by abre. The print order has to come before the close, and the wait follows
// the close so that the next job does not start at once.
void ImpressaoArgox::imprimeFecha(int pausaMs)
{
    m_imp.A_Print_Out(1, 1, 1, 1);
    m_imp.A_ClosePrn();
    if (pausa)
        pausa(pausaMs);
}

// Prints one of the table's layouts, filling rows across items rather than starting a new row for
// each product. On two columns, quantities of 3 and 2 make five labels in three jobs, and the
// second job carries the third label of the first product beside the first label of the second.
// False means only that the layout is unknown; printer trouble is found through erro().
bool ImpressaoArgox::preConfigurada(const QString& layout, const std::vector<ItemArgox>& itens)
{
    const Fixo* fixo = nullptr;
    for (const Fixo& f : fixos())
        if (QString::fromLatin1(f.nome).compare(layout, Qt::CaseInsensitive) == 0)
            fixo = &f;
    if (!fixo)
        return false;
    const int colunas = int(fixo->colunas.size());
    int coluna = 1;
    bool enviada = false;
    for (const ItemArgox& item : itens) {
        const int n = etiquetasArgox(item.quantidade);
        for (int i = 0; i < n; ++i) {
            // A job is opened only when there is a label to put in it, so an empty list prints
            // nothing and leaves no job open.
            if (coluna == 1)
                abre();
            // coluna counts from 1 and the vector from 0, hence the - 1.
            fixo->elementos(Desenho{m_imp, item, m_textos, fixo->colunas[size_t(coluna - 1)], coluna});
            enviada = true;
            if (coluna == colunas) {
                imprimeFecha(fixo->pausa);
                coluna = 1;
                enviada = false;
            } else
                ++coluna;
        }
    }
    // The half-filled last row.
    if (coluna > 1 && enviada)
        imprimeFecha(fixo->pausa);
    return true;
}

// Prints two labels across as raw lines, without using m_imp. multiplicador divides the sale
// price. A failed send does not end the loop: later rows are still attempted, and the first
// message is the one kept.
void ImpressaoArgox::feldrin(const std::vector<ItemArgox>& itens, const vk::Decimal& multiplicador, bool inicializa,
                             const QString& pastaTrabalho)
{
    const QString arquivo = QDir(vk::os::localPath(pastaTrabalho)).filePath(QStringLiteral("Etiqueta.txt"));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QByteArray conteudo;
    const QByteArray stx(1, 0x02);
    // Texts pass through textoImpressora to become the printer's bytes; each record must end with
    // CR LF.
    auto linhaArq = [&](const QString& t) { conteudo += textoImpressora(t) + "\r\n"; };
    // The raw file is written whole and then its bytes go to the port.
    auto envia = [&]() {
        // The file is truncated on every send, so after a run it holds just the last row. If it
        // cannot be written in full, the method returns before sending or waiting.
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size()) {
            if (m_erro.isEmpty())
                m_erro = QStringLiteral("Não foi possível gravar o arquivo ") + arquivo;
            return;
        }
        f.close();
        QString motivo;
        // With an unrecognised port the file is still written but nothing is sent.
        // enviaParaImpressora is called even when an earlier error is kept, since the test of
        // m_erro comes last.
        if (selecaoDaPorta(m_porta) != 0 && !enviaParaImpressora(conteudo, m_porta, m_endereco, &motivo) && m_erro.isEmpty())
            m_erro = motivo;
        if (pausa)
            pausa(1000);
    };
    // The optional start-up block goes out as a send of its own, before any label and without
    // label lines.
    if (inicializa) {
        conteudo = stx + "L\r\n";
        linhaArq(QStringLiteral("Q0000"));
        linhaArq(QStringLiteral("E"));
        envia();
    }
    int contador = 1;
    bool escrita = false;
    for (const ItemArgox& item : itens) {
        const vk::Decimal venda = decimalDe(item.produto, "VLR_VEN");
        // A zero price or a zero multiplier gives 0, which also avoids dividing by zero. Otherwise
        // the quotient is taken to 6 places and then rounded to 2: 100 divided by 3 is 33.333333
        // and prints as 33.33.
        const vk::Decimal preco = venda.isZero() || multiplicador.isZero() ? vk::Decimal()
                                                                         : ArredondaCasas(2, venda.divide(multiplicador, 6));
        const QString precoTexto = formata(QStringLiteral("#,##0.00"), preco) + QStringLiteral(" ") + textoDe(item.produto, "VALORLETRAS").left(6);
        // Only the first 10 characters of the bar code reach the label, so longer codes are cut.
        const QString barras = textoDe(item.produto, "COD_BAR").left(10);
        const QString nome = textoDe(item.produto, "NOM_MER");
        // contador and conteudo live outside the item loop, so a left label can be completed by
        // the next product's right label.
        const int n = etiquetasArgox(item.quantidade);
        for (int i = 0; i < n; ++i) {
            if (contador == 1) {
                // Assignment, not appending: it drops the row already sent. The matching Q0001 and
                // E are added only once the right label is in.
                conteudo = stx + "L\r\n";
                linhaArq(QStringLiteral("1D2102000010022") + barras);
                linhaArq(QStringLiteral("101100000370022") + m_textos.nomeLoja);
                linhaArq(QStringLiteral("101100000500022") + precoTexto);
                linhaArq(QStringLiteral("101100000650022") + trecho(nome, 16, 30));
                linhaArq(QStringLiteral("101100000800022") + trecho(nome, 1, 15));
                contador = 2;
                escrita = true;
            } else {
                // The same five records as on the left with other position digits: these end in
                // 0280 where the left ones end in 0022. A change to one label's content has to be
                // made in both blocks.
                linhaArq(QStringLiteral("1D2102000500280") + barras);
                linhaArq(QStringLiteral("101100000870280") + m_textos.nomeLoja);
                linhaArq(QStringLiteral("101100001000280") + precoTexto);
                linhaArq(QStringLiteral("101100001150280") + trecho(nome, 16, 30));
                linhaArq(QStringLiteral("101100001300280") + trecho(nome, 1, 15));
                linhaArq(QStringLiteral("Q0001"));
                linhaArq(QStringLiteral("E"));
                envia();
                contador = 1;
                escrita = false;
            }
        }
    }
    // An odd total leaves a block with its left label only and no ending. Three labels therefore
    // make two sends, the second closed here.
    if (contador == 2 && escrita) {
        linhaArq(QStringLiteral("Q0001"));
        linhaArq(QStringLiteral("E"));
        envia();
    }
}

// Loads the user-defined label: one row for the size, then the elements marked for printing in
// AUX_2 order. Without element rows the list stays empty and configurada prints nothing.
EtiquetaConfigurada leEtiquetaConfigurada(TdtmAplicativo& api)
{
    EtiquetaConfigurada e;
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select first 1 ORD_IMP, TAM_IMP from FORMATMRG where COD_MRG = 113"));
    q.Open();
    // A missing size row reads as one label across (all labels of a run in one row would run
    // off the printer's width).
    e.colunas = q.Eof() ? 1 : std::max(1, q.Fields(0).AsInteger());
    // A missing width reads as 0, which does no harm with one column, where the offset between
    // labels is never used.
    e.larguraMm = q.Eof() ? 0 : q.Fields(1).AsInteger();
    q.Close();
    q.setSql(QStringLiteral("select * from FORMATMRG where COD_MRG = 13 and PRINT_CAMPO = 'T' order by AUX_2"));
    // The values fill the element by position, so their order here has to follow the member order
    // of its type.
    for (q.Open(); !q.Eof(); q.Next())
        e.elementos.push_back({q.FieldByName(QStringLiteral("NOM_CAMPO")).AsString(), q.FieldByName(QStringLiteral("TIT_CAMPO")).AsString(),
                               q.FieldByName(QStringLiteral("AUX_1")).AsInteger(), q.FieldByName(QStringLiteral("AUX_2")).AsInteger(),
                               q.FieldByName(QStringLiteral("AUX_3")).AsInteger(), q.FieldByName(QStringLiteral("TAM_IMP")).AsInteger(),
                               q.FieldByName(QStringLiteral("AUX_4")).AsString()});
    q.Close();
    return e;
}

// Translates a configured field name into the product's text. Names are matched exactly, case
// included, and an unknown one gives an empty text rather than an error. Bar codes and free texts
// do not come through here; configurada handles them itself.
QString valorDoCampo(const QString& campo, const QVariantMap& p, const TextosArgox& textos)
{
    static const std::map<QString, const char*> textosDiretos{
        {QStringLiteral("CODIGO REDUZIDO"), "COD_RED"}, {QStringLiteral("NOME"), "NOM_MER"},
        {QStringLiteral("APELIDO CUPOM"), "APE_CUP"},   {QStringLiteral("REFERENCIA"), "REF_MER"},
        {QStringLiteral("LOCALIZACAO"), "LOC_MER"},     {QStringLiteral("UNIDADE"), "UNI_MER"},
        {QStringLiteral("VALOR LETRAS"), "VALORLETRAS"}, {QStringLiteral("GARANTIA"), "GARANTIA"}};
    static const std::map<QString, const char*> valores{
        {QStringLiteral("VALOR DE COMPRA"), "CUSTO_OPE"}, {QStringLiteral("VALOR DE VENDA"), "VLR_VEN"},
        {QStringLiteral("VALOR DE VENDA2"), "VLR_VEN_2"}, {QStringLiteral("VALOR DE VENDA3"), "VLR_VEN_3"},
        {QStringLiteral("VALOR DE CUSTO"), "VLR_CUS"},    {QStringLiteral("COMPRA+ENCARGO"), "VLR_COM"}};
    if (auto t = textosDiretos.find(campo); t != textosDiretos.end())
        return textoDe(p, t->second);
    // Prices go out with two decimals and no thousands grouping, unlike the fixed layouts, most of
    // which use #,##0.00.
    if (auto v = valores.find(campo); v != valores.end())
        return formata(QStringLiteral("#0.00"), decimalDe(p, v->second));
    if (campo == QLatin1String("ESTOQUE"))
        return decimalDe(p, "QTD_EST").normalized().toString();
    if (campo == QLatin1String("TEXTO PARAMETRO"))
        return textos.textoParametro;
    return {};
}

// Draws the user-defined label, filling rows across items as preConfigurada does, but with a
// computed offset instead of a table of columns.
void ImpressaoArgox::configurada(const EtiquetaConfigurada& etiqueta, const std::vector<ItemArgox>& itens)
{
    // Without elements each row would open a job with nothing in it, and a partly filled last row
    // would never be closed, since enviados would stay false.
    if (etiqueta.elementos.empty())
        return;
    // Widths and element positions are all multiplied by 4 to get printer units. A width of 50
    // gives a step of 200, so an element at column 5 is drawn at x 20 on the first label and at
    // 220 on the second.
    const int passo = etiqueta.larguraMm * 4;
    int posicao = 1;
    int deslocamento = 0;
    bool enviados = false;
    for (const ItemArgox& item : itens) {
        const int n = etiquetasArgox(item.quantidade);
        for (int i = 0; i < n; ++i) {
            if (posicao == 1)
                abre();
            for (const ElementoConfigurado& el : etiqueta.elementos) {
                const int x = deslocamento + el.coluna * 4;
                const int y = el.linha * 4;
                const QString campo = el.campo.toUpper();
                if (campo == QLatin1String("CODIGO DE BARRAS")) {
                    static const QStringList tipos{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("D"), QStringLiteral("d")};
                    // The list test also guards at(0) below: an empty type is not in the list and
                    // draws nothing.
                    if (tipos.contains(el.modeloBarras)) // exact case: lower case prints no digits
                        m_imp.A_Prn_Barcode(x, y, 1, el.modeloBarras.at(0).toLatin1(), 0, 0, el.tamanho, 'b', 1,
                                            textoDe(item.produto, "COD_BAR"));
                } else {
                    // Only the first 11 characters are compared, so "TEXTO LIVRE 2" also prints
                    // its own title and a label can carry several free texts.
                    const QString texto = campo.left(11) == QLatin1String("TEXTO LIVRE") ? el.titulo : valorDoCampo(el.campo, item.produto, m_textos);
                    // For a text, tamanho is the greatest number of characters, while for bars it
                    // is the height. The lower bound of 0 matters because left() with a negative
                    // count would return the whole text.
                    m_imp.A_Prn_Text(x, y, 1, el.fonte, 0, 1, 1, 'n', 2, texto.left(std::max(0, el.tamanho)));
                }
                enviados = true;
            }
            if (posicao >= etiqueta.colunas) {
                imprimeFecha(1000);
                posicao = 1;
                deslocamento = 0;
                enviados = false;
            } else {
                ++posicao;
                deslocamento += passo;
            }
        }
    }
    // Closes a last row that did not fill its columns; a full row has already been closed in the
    // loop.
    if (enviados)
        imprimeFecha(1000);
}

// Shelf labels, each in a job of its own, so there are no columns to keep track of. Modes 1 and 2
// have their own arrangement and any other value takes the last one.
void ImpressaoArgox::gondola(int modo, const std::vector<ItemArgox>& itens)
{
    for (const ItemArgox& item : itens) {
        // One label per queue row, whatever its quantity.
        const QString nome = textoDe(item.produto, "NOM_MER");
        const QString barras = textoDe(item.produto, "COD_BAR");
        const vk::Decimal venda = decimalDe(item.produto, "VLR_VEN");
        auto texto = [&](int x, int y, int fonte, const QString& t) { m_imp.A_Prn_Text(x, y, 1, fonte, 0, 1, 1, 'n', 2, t); };
        auto barra = [&](int x, int y, char tipo, int altura, const QString& dados) {
            // Differs from Desenho::barras in the sixth argument, 1 here and 0 there, so the two
            // are not interchangeable.
            m_imp.A_Prn_Barcode(x, y, 1, tipo, 0, 1, altura, 'b', 1, dados);
        };
        abre();
        if (modo == 1) {
            texto(15, 5, 3, nome);
            texto(270, 40, 4, formata(QStringLiteral("#,##0.00"), venda));
            barra(15, 30, 'A', 45, barras);
        } else if (modo == 2) {
            // This line prints the text of APLICACAO2 as it is, without number formatting; the
            // sale price proper is the one in font 4 below.
            texto(35, 5, 2, QStringLiteral("Preco R$ ") + textoDe(item.produto, "APLICACAO2"));
            texto(15, 17, 3, nome);
            texto(270, 45, 4, formata(QStringLiteral("#,##0.00"), venda));
            barra(15, 35, 'A', 45, barras);
        } else {
            // EAN-13 goes as its first 12 digits: the printer adds the check digit.
            if (barras.size() == 13)
                barra(15, 17, 'F', 70, barras.left(12));
            else
                barra(15, 17, 'A', 45, barras);
            texto(185, 17, 6, formata(QStringLiteral("R$ #,##0.00"), venda));
            texto(15, 80, 4, nome);
        }
        imprimeFecha(700);
    }
}

// Builds A4 pages as a report document instead of talking to the printer. Unlike gondola, it
// repeats a label by its quantity. Positions are kept in 300 dpi dots and converted to millimetres
// only when something is added to the document.
vk::report::Document gondola4(const std::vector<ItemArgox>& itens)
{
    // The printer's pixels of the layout, taken at 300 dots per inch.
    constexpr double mmPorPonto = 25.4 / 300.0;
    // Line height in dots for a size in points, with 15% spacing: 28 points give 28 * 300 / 72 *
    // 1.15, about 134 dots.
    auto alturaFonte = [](double pontos) { return pontos * 300.0 / 72.0 * 1.15; };
    vk::report::Document doc;
    doc.title = QString::fromUtf8("Etiquetas de gôndola");
    doc.pageSizeMm = {210, 297};
    doc.marginsMm = {0, 0, 0, 0};
    doc.addPage();
    // About 3508 dots, the same unit as cursor.
    const double alturaPagina = 297.0 / mmPorPonto;
    double cursor = 5;
    double fonte = 8;
    // Reads cursor and fonte by reference, so both have to be set before the call; it does not
    // advance the cursor itself.
    auto texto = [&](double x, const QString& t) {
        if (alturaPagina - 5 < cursor) {
            doc.addPage();
            cursor = 5;
        }
        vk::report::FontSpec f;
        f.family = QStringLiteral("Times New Roman");
        f.pointSize = fonte;
        doc.addText(QPointF(x * mmPorPonto, cursor * mmPorPonto), t, f);
    };
    for (const ItemArgox& item : itens) {
        const int n = etiquetasArgox(item.quantidade);
        const QString barras = textoDe(item.produto, "COD_BAR");
        for (int i = 0; i < n; ++i) {
            // Tested before the symbol is placed, so that bars and price start on the same page. A
            // label takes about 433 dots, which puts eight on a page.
            if (alturaPagina - 130 < cursor) {
                doc.addPage();
                cursor = 5;
            }
            const QRectF caixa(15 * mmPorPonto, (cursor + 10) * mmPorPonto, 300 * mmPorPonto, 130 * mmPorPonto);
            try {
                // A 13-character code is drawn as EAN-13 and any other length as Code 39.
                doc.addBarcode(caixa, barras.size() == 13 ? vk::barcode::Simbologia::EAN13 : vk::barcode::Simbologia::Code39, barras);
            } catch (const vk::barcode::ErroCodigoBarras&) {
                // A code the symbology cannot carry prints without its symbol.
            }
            // fonte still holds the size of the last text drawn: 8 for the very first label, then
            // 12 from the one before. The step is thus about 48 dots the first time and 67.5
            // afterwards.
            cursor += 10 + alturaFonte(fonte);
            fonte = 28;
            texto(340, formata(QStringLiteral("#,##0.00"), decimalDe(item.produto, "VLR_VEN")));
            cursor += 100 + alturaFonte(fonte);
            fonte = 12;
            texto(5, textoDe(item.produto, "NOM_MER"));
            cursor += 1 + alturaFonte(fonte);
            texto(5, QString(500, u'_'));
            cursor += 15 + alturaFonte(fonte);
        }
    }
    return doc;
}

} // namespace vk::etiquetas
