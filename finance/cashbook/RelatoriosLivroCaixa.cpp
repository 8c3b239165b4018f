/*
 * Lays out the cash book and the management trial balance line by line on the text report, and can
 * copy the trial balance to a spreadsheet as it goes. The two entry points open the report, build
 * a Livro or a Balancete for that single run, call one of its model methods and finish the report.
 * A model method prints the heading, walks entries or accounts, and closes with totals gathered
 * during the walk. Text passes through a Pagina, which fills the line buffer and counts lines, so
 * TestaEnd has to run before a block is placed, not halfway through a line.
 */
#include "RelatoriosLivroCaixa.h"

#include <core/FileExcel.h>
#include <core/frmRdp.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

namespace vk::livrocaixa {

QString valorRelatorio(const vk::Decimal& v)
{
    return vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros());
}

namespace {

// Alignment codes for RDPAjustaLinha: with E the text starts at the column given, with D it ends
// there. This D has nothing to do with the "D" that marks a debit in the tipo fields.
const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

QString porcento(const vk::Decimal& v)
{
    return valorRelatorio(v) + QLatin1Char('%');
}

// The page being written: the line buffer of the text report and the current line.
struct Pagina {
    // Every text placed goes to the report's single line buffer, so the pieces of a line may be
    // set in any column order but must all be set before imprime.
    TfrmRdp& r;
    // Has to follow what is really printed: TestaEnd decides page breaks from this number alone.
    // Raising it without printing leaves a blank line.
    int linha = 0;
    void em(int coluna, const QString& texto) { r.RDPAjustaLinha(coluna, texto, E); }
    void ate(int coluna, const QString& texto) { r.RDPAjustaLinha(coluna, texto, D); }
    void imprime(bool negrito = false)
    {
        if (negrito)
            r.RDPPrintAjusteNegrito(linha);
        else
            r.RDPPrintAjuste(linha);
        ++linha;
    }
    void regua()
    {
        em(1, QString(r.LarguraRelatorio, QLatin1Char('-')));
        imprime();
    }
};

// ---- the cash book ----

struct Livro {
    TfrmRdp& r;
    TdtmCaixaVKQ& caixa;
    const OpcoesLivro& o;
    // Built from r by its default initializer, which works because r is declared above it;
    // Livro{r, caixa, o} names only the first three members.
    Pagina p{r};

    void SayTitulo()
    {
        r.RDPCabecalho(o.sintetico ? QString::fromUtf8("Livro caixa/sintético") : QString::fromUtf8("Livro caixa/analítico"));
        p.linha = 6;
        if (o.sintetico) {
            p.em(5, QStringLiteral("Conta"));
            p.ate(64, QString::fromUtf8("Saldo débito"));
            p.ate(79, QString::fromUtf8("Saldo crédito"));
        } else {
            p.em(1, QString::fromUtf8("Data de lançamento"));
            p.em(22, QStringLiteral("Conta"));
            p.em(55, QString::fromUtf8("Histórico"));
            p.ate(110, QString::fromUtf8("Valor a débito"));
            p.ate(130, QString::fromUtf8("Valor a crédito"));
        }
        p.imprime();
        p.regua();
        p.em(1, o.periodo.texto(QStringLiteral("Periodo de: ")));
        p.imprime();
    }
    void TestaEnd(int n)
    {
        if (p.linha > r.UltimaLinha - n) {
            r.RDPRodape();
            SayTitulo();
        }
    }

    void analitico()
    {
        SayTitulo();
        // The balance brought forward seeds the column totals, so Ct - Dt is the running balance
        // from the first line on. A positive balance counts as credit; zero or a negative one goes
        // to the debit column with its sign turned, so zero prints there as 0,00.
        const vk::Decimal P = saldoAnterior(caixa, o.periodo.inicio());
        vk::Decimal Dt, Ct;
        p.em(55, QStringLiteral("S A L D O    A N T E R I O R"));
        if (P > vk::Decimal()) {
            p.ate(130, valorRelatorio(P));
            Ct = P;
        } else {
            p.ate(110, valorRelatorio(-P));
            Dt = -P;
        }
        p.imprime();
        for (const LancamentoLivro& l : lancamentosDoPeriodo(caixa, o.periodo, o.filtros)) {
            const QString complemento = l.historico[1] + QStringLiteral(" / ") + l.historico[2] + QStringLiteral(" / ") + l.historico[3] +
                                        QStringLiteral(" / ") + l.historico[4];
            // The four extra history lines are tested without their separators, since the joined
            // text contains slashes even when all four are blank.
            const bool comComplemento =
                o.historicoComplementar && !(l.historico[1] + l.historico[2] + l.historico[3] + l.historico[4]).trimmed().isEmpty();
            // Asks for two lines when a complement follows, so that an entry and its complement
            // are never split between pages.
            TestaEnd(comComplemento ? 2 : 1);
            p.em(1, l.data.toString(QStringLiteral("dd/MM/yyyy")));
            p.em(22, l.nomeConta.left(32)); // a blank before the history at 55
            p.em(55, l.historico[0]);
            if (l.tipo == QLatin1String("D")) {
                p.ate(110, valorRelatorio(l.valor));
                Dt += l.valor;
            } else {
                p.ate(130, valorRelatorio(l.valor));
                Ct += l.valor;
            }
            p.imprime();
            if (comComplemento) {
                p.em(1, complemento);
                p.imprime();
            }
        }
        TestaEnd(3);
        p.regua();
        p.em(55, QStringLiteral("Subtotal"));
        p.ate(110, valorRelatorio(Dt));
        p.ate(130, valorRelatorio(Ct));
        p.imprime();
        ++p.linha;
        // Includes the opening balance, because Dt and Ct started from it; taking P away again
        // leaves the movement of the period. With P = 100, credits of 50 and debits of 30, Ct is
        // 150, Dt is 30, the balance is 120 and the period total is 20.
        const vk::Decimal B = Ct - Dt;
        p.em(55, QString::fromUtf8("Saldo até esta data:"));
        // A negative balance moves to the debit column but keeps its minus sign, unlike the
        // opening balance above.
        p.ate(B >= vk::Decimal() ? 130 : 110, valorRelatorio(B));
        p.imprime();
        p.em(55, QString::fromUtf8("Total do período:"));
        p.ate(130, valorRelatorio((B - P).round(2)));
        p.imprime();
        r.RDPRodape();
    }

    void sintetico()
    {
        SayTitulo();
        const vk::Decimal P = saldoAnterior(caixa, o.periodo.inicio());
        // R is kept equal to Ct - Dt at every step: it starts at P, rises with each credit account
        // and falls with each debit account. A change to one of the three needs the matching
        // change in the others.
        vk::Decimal R = P, Dt, Ct;
        p.em(25, QStringLiteral("S A L D O    A N T E R I O R"));
        if (P > vk::Decimal()) {
            p.ate(79, valorRelatorio(P));
            Ct = P;
        } else {
            p.ate(64, valorRelatorio(-P));
            Dt = -P;
        }
        p.imprime();
        for (const SomaConta& s : somasDoPeriodo(caixa, o.periodo, o.filtros)) {
            // Each account takes exactly one line here, so one free line is enough.
            TestaEnd(1);
            p.em(2, rotuloSintetico(s.conta));
            // The account's own side, whatever the entries' sides.
            if (s.conta.tipo != QLatin1String("D")) {
                p.ate(79, valorRelatorio(s.soma));
                Ct += s.soma;
                R += s.soma;
            } else {
                p.ate(64, valorRelatorio(s.soma));
                Dt += s.soma;
                R -= s.soma;
            }
            p.imprime();
        }
        TestaEnd(3);
        p.regua();
        p.ate(64, valorRelatorio(Dt));
        p.ate(79, valorRelatorio(Ct));
        p.imprime();
        ++p.linha;
        p.em(25, QString::fromUtf8("Saldo até esta data:  "));
        // The same rule as in the analytic model: zero or more under credit at 79, less than zero
        // under debit at 64 with its sign.
        p.ate(R >= vk::Decimal() ? 79 : 64, valorRelatorio(R));
        p.imprime();
        p.em(25, QString::fromUtf8("Total do período:"));
        p.ate(79, valorRelatorio((R - P).round(2)));
        p.imprime();
    }
};

// ---- the trial balances ----

const char* const kMeses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

// One spreadsheet row under construction. The list is flat, each cell taking two entries: its
// value and then a type letter, A for text, N for a number, D for a date. Adding a value without
// its letter would shift all the cells after it.
struct Planilha {
    FileExcel* excel = nullptr;
    QStringList linha;
    void texto(const QString& t) { linha << t << QStringLiteral("A"); }
    // Uses the plain decimal text, not valorRelatorio, so the user's separators stay out of
    // numeric cells.
    void numero(const vk::Decimal& v) { linha << v.toString() << QStringLiteral("N"); }
    void data(const QDate& d) { linha << d.toString(QStringLiteral("dd/MM/yyyy")) << QStringLiteral("D"); }
    // Empties the row even without a sheet, so that cells queued for nothing do not pile up.
    void grava()
    {
        if (excel)
            excel->File_Excel(QStringLiteral("GRAVA"), linha);
        linha.clear();
    }
};

// State of one trial balance run. The totals only ever grow and are never reset, so an object must
// print one model once. The members p and x are initialized from r and excel, which therefore have
// to stay declared before them.
struct Balancete {
    TfrmRdp& r;
    TdtmCaixaVKQ& caixa;
    const OpcoesBalancete& o;
    FileExcel* excel;
    ArvorePlano arvore;
    Pagina p{r};
    Planilha x{excel};
    // Set by the first SayTitulo; later pages repeat the heading on paper but not in the sheet.
    bool cabecalhoNaPlanilha = false;

    Balancete(TfrmRdp& r_, TdtmCaixaVKQ& c, const OpcoesBalancete& o_, FileExcel* e)
        : r(r_), caixa(c), o(o_), excel(e), arvore(planoDeContas(c))
    {
    }

    // The walk stops at level 3 or at level 6, not at niveis itself: niveis 2 walks to level 3,
    // niveis 5 walks to level 6. The print methods then choose the layout by comparing each
    // account's level with niveis.
    int ultimoNivelWalk() const { return o.niveis > 3 ? 6 : 3; }
    // Both filters must accept the account. In filhosG and filhosGm a refused account also hides
    // everything below it, because the recursion does not enter it.
    bool passa(const Conta& c) const { return ArvorePlano::passaConta(c, o.conta) && passaMulti(o.multi, c.codigo); }

    void TestaEnd(int n)
    {
        if (p.linha > r.UltimaLinha - n) {
            r.RDPRodape();
            if (excel) {
                // The sheet takes the header once: the report is dropped at the end.
                r.NovaPagina();
                // Where SayTitulo would have left the count: it starts at 6 and prints two lines
                // in either layout.
                p.linha = 8;
            } else {
                SayTitulo();
            }
        }
    }

    void SayTitulo()
    {
        r.RDPCabecalho(QStringLiteral("Balancete gerencial do plano de contas"));
        p.linha = 6;
        if (o.modelo == OpcoesBalancete::Modelo::PorMes) {
            p.em(1, o.periodo.texto(QStringLiteral("Data: ")));
            p.imprime();
            for (int i = 0; i < o.meses; ++i) {
                // Turns the column index into a month and a year counted from the start of the
                // period; m must lie between 1 and 12, as it indexes kMeses.
                const auto [m, a] = mesDaColuna(o.periodo.m, o.periodo.a, i);
                const QString cabeca = QLatin1String(kMeses[m - 1]) + QLatin1Char(' ') + QString::number(a);
                // Month columns are 11 wide and end at 27, 38, 49 and so on; the value lines use
                // the same formula, so the headings and the figures must change together.
                p.ate(27 + 11 * i, cabeca);
                if (!cabecalhoNaPlanilha)
                    x.texto(cabeca);
            }
            p.ate(28 + 11 * o.meses, QStringLiteral("Total"));
            p.imprime();
            if (!cabecalhoNaPlanilha && excel) {
                // Prepended back to front: first the type letter, then the value, so the row
                // begins with the pair "Nome da conta", "A" ahead of the month cells already
                // queued.
                x.linha.prepend(QStringLiteral("A"));
                x.linha.prepend(QStringLiteral("Nome da conta"));
                x.texto(QStringLiteral("Total"));
                x.grava();
            }
            // The month cells are queued even when there is no sheet to write them to; without
            // this they would remain at the front of the buffer.
            x.linha.clear();
        } else {
            const QString selecao = o.periodo.texto(QStringLiteral("Data: "));
            p.em(1, selecao);
            p.em(35, QStringLiteral("Conta"));
            p.ate(100, QStringLiteral("Valor conta"));
            p.ate(120, QStringLiteral("Porcentagem"));
            p.imprime();
            p.regua();
            if (!cabecalhoNaPlanilha && excel) {
                // Ten cells, matching the row PrintN writes for an account: label, name, type, six
                // level values and the share.
                for (const QString& t : {selecao, QStringLiteral("Conta"), QStringLiteral("Tipo"), QStringLiteral("Valor N1"),
                                         QStringLiteral("Valor N2"), QStringLiteral("Valor N3"), QStringLiteral("Valor N4"),
                                         QStringLiteral("Valor N5"), QStringLiteral("Valor N6"), QStringLiteral("Porcentagem")})
                    x.texto(t);
                x.grava();
            }
        }
        cabecalhoNaPlanilha = true;
    }

    // ---- "Balancete" and "Balancete c/ movimento" ----

    QMap<int, vk::Decimal> somas;
    // Filled only for the model with entries, and keyed by account code like somas. An account
    // missing from either map reads as no entries or as zero.
    QMap<int, std::vector<LancamentoLivro>> movimentos;
    // The total last printed at each level, indexed directly by level 1 to 6, hence the size of 7.
    // As parents are printed before their children, the slot above an account holds its own
    // parent's total.
    std::array<vk::Decimal, 7> totalNivel{};
    // The root of the branch being walked. It has to be set before PrintN runs on that branch,
    // since it decides on which side the amounts are counted.
    const Conta* nivel1Atual = nullptr;
    vk::Decimal creditos, debitos, resultado;

    // Prints one account. An account at level niveis gets a single dotted line with its rolled-up
    // total; at other levels the total is bold, followed by a dotted line for the account's own
    // amount when that is above zero.
    void PrintN(const Conta& c)
    {
        const int L = c.nivel;
        TestaEnd(1);
        const vk::Decimal proprio = somas.value(c.codigo);
        const vk::Decimal total = proprio + arvore.descendentes(c, somas);
        const vk::Decimal cem(100);
        // The account's total measured against its parent's. Level 1 has no parent and counts as
        // 100, which also keeps slot 0 from being read.
        const vk::Decimal parte = L == 1 ? cem : participacao(total, totalNivel[size_t(L - 1)]);
        // How much of the total was posted to the account itself. It is zero at level 6, so no
        // share is printed on that own-amount line.
        const vk::Decimal propria = L == 1 ? cem : L == 6 ? vk::Decimal() : participacao(proprio, total);
        // Must be stored before the children are visited, as they take their share from it.
        totalNivel[size_t(L)] = total;
        // SomaDC: the side is the level-1 account's.
        if (nivel1Atual && nivel1Atual->credito()) {
            // Only the account's own amount is counted, because the total already contains the
            // descendants. With 10 on the root and 5 on its child, the printed totals are 15 and
            // 5, but credits must rise by 15, not 20.
            creditos += proprio;
            resultado += proprio;
        } else {
            debitos += proprio;
            resultado -= proprio;
        }
        const QString rotulo = rotuloConta(c);
        // Two lines cover the larger case, the bold total plus the own amount.
        TestaEnd(2);
        // The indent grows 5 columns per level, the amount and share columns 4. Level 3 gives col
        // 11, V 103 and S 123; level 6 gives S 135, exactly the width this report is opened with,
        // so a deeper level or a wider step would run off the page.
        const int col = 1 + 5 * (L - 1), V = 95 + 4 * (L - 1), S = 115 + 4 * (L - 1);
        const QString pontos(V - col, QLatin1Char('.'));
        if (L == o.niveis) {
            // The dots go in first, over the whole span, so that the label and the amount placed
            // afterwards cover its two ends. The blank in front of the amount separates it from
            // the dots.
            p.em(col, pontos);
            p.em(col, rotulo);
            p.ate(V, QLatin1Char(' ') + valorRelatorio(total));
            if (parte > vk::Decimal())
                p.ate(S, QLatin1Char(' ') + porcento(parte));
            p.imprime();
        } else {
            p.em(col, rotulo);
            p.ate(V, QLatin1Char(' ') + valorRelatorio(total));
            if (parte > vk::Decimal())
                p.ate(S, QLatin1Char(' ') + porcento(parte));
            p.imprime(true);
            if (proprio > vk::Decimal()) {
                p.em(col, pontos);
                p.em(col, rotulo + QStringLiteral("  "));
                p.ate(V, QLatin1Char(' ') + valorRelatorio(proprio));
                if (propria > vk::Decimal())
                    p.ate(S, QLatin1Char(' ') + porcento(propria));
                p.imprime();
            }
        }
        if (excel) {
            // The total goes to the cell of the account's level and the other five level cells get
            // zero, so adding up one level column does not mix parents with children.
            x.texto(rotuloConta(c, false));
            x.texto(c.nome);
            x.texto(c.tipo);
            for (int k = 1; k <= 6; ++k)
                x.numero(k == L ? total : vk::Decimal());
            x.numero(parte);
            x.grava();
        }
    }

    void PrintMov(const Conta& c)
    {
        if (o.modelo != OpcoesBalancete::Modelo::ComMovimento)
            return;
        // An account without entries yields an empty vector, and the loop does nothing. The
        // temporary list lives until the loop ends.
        for (const LancamentoLivro& l : movimentos.value(c.codigo)) {
            TestaEnd(1);
            p.em(1, l.data.toString(QStringLiteral("dd/MM/yyyy")));
            p.em(15, l.historico[0]);
            p.ate(85, valorRelatorio(l.valor));
            p.imprime();
            if (excel) {
                x.data(l.data);
                x.texto(l.historico[0]);
                x.numero(l.valor);
                x.grava();
            }
        }
        // Leaves a blank line after the account, with or without entries.
        ++p.linha;
    }

    // Goes depth first: an account, its entries, then its whole subtree before the next sibling.
    // PrintN depends on this order for its shares.
    void filhosG(const Conta& pai)
    {
        if (pai.nivel + 1 > ultimoNivelWalk())
            return;
        for (const Conta* c : arvore.filhos(pai))
            if (passa(*c)) {
                PrintN(*c);
                PrintMov(*c);
                filhosG(*c);
            }
    }

    void modeloG()
    {
        // The sums for all accounts are read once before the walk, since every roll-up in PrintN
        // looks up its descendants in this map.
        somas = somasPorConta(caixa, o.periodo);
        if (o.modelo == OpcoesBalancete::Modelo::ComMovimento)
            movimentos = lancamentosPorConta(caixa, o.periodo);
        SayTitulo();
        for (const Conta* n1 : arvore.nivel1(o.tipo)) {
            if (!ArvorePlano::passaConta(*n1, o.conta))
                continue;
            nivel1Atual = n1;
            // The two filters are tested apart here: a root refused by o.conta leaves no trace,
            // while one outside the multi selection still prints its closing rule.
            if (passaMulti(o.multi, n1->codigo)) {
                PrintN(*n1);
                PrintMov(*n1);
                filhosG(*n1);
            }
            p.regua();
        }
        const vk::Decimal P = saldoAnterior(caixa, o.periodo.inicio());
        // Until here resultado held only credits minus debits; the opening balance turns it into
        // the final result.
        resultado += P;
        if (excel) {
            // Ten empty cells, the width of an account row, place the label and the balance to the
            // right of the headed columns.
            for (int i = 0; i < 10; ++i)
                x.texto(QString());
            x.texto(QStringLiteral("Saldo Anterior"));
            x.numero(P);
            x.grava();
        }
        // Five summary lines and the closing rule stay together on one page.
        TestaEnd(6);
        // Debits are shown negative so that the column adds up. With an opening balance of 50,
        // credits of 200 and debits of 120 the lines read 50, 200, -120, 80 and 130.
        const std::pair<const char*, vk::Decimal> linhas[] = {{"S A L D O    A N T E R I O R", P},
                                                              {"C R E D I T O S", creditos},
                                                              {"D E B I T O S", -debitos},
                                                              {"R E S U L T A D O   P E R I O D O", (creditos - debitos).round(2)},
                                                              {"R E S U L T A D O    F I N A L", resultado}};
        for (const auto& [rotulo, valor] : linhas) {
            p.em(10, QLatin1String(rotulo));
            p.ate(100, valorRelatorio(valor));
            p.imprime();
        }
        p.regua();
        r.RDPRodape();
    }

    // ---- "Balancete por mês" ----

    QMap<int, std::array<vk::Decimal, 12>> somasMes;
    // One result per month column, changed only in PrintMovMes. Slots from o.meses upwards stay at
    // zero.
    std::array<vk::Decimal, 12> resultados{};

    std::array<vk::Decimal, 12> proprios(const Conta& c) const { return somasMes.value(c.codigo); }
    vk::Decimal soma(const std::array<vk::Decimal, 12>& v) const
    {
        vk::Decimal s;
        for (int i = 0; i < o.meses; ++i)
            s += v[size_t(i)];
        return s;
    }

    // One account's own values on the current line, counted in the results on its own side.
    void PrintMovMes(const Conta& c, const std::array<vk::Decimal, 12>& v)
    {
        // The side comes from the account itself here, not from its level-1 root as in PrintN.
        const vk::Decimal sinal = c.credito() ? vk::Decimal(1) : vk::Decimal(-1);
        vk::Decimal total;
        if (excel)
            x.texto(c.nome);
        for (int i = 0; i < o.meses; ++i) {
            p.ate(27 + 11 * i, QLatin1Char(' ') + valorRelatorio(v[size_t(i)]));
            total += v[size_t(i)];
            resultados[size_t(i)] += sinal * v[size_t(i)];
            if (excel)
                x.texto(v[size_t(i)].toString());
        }
        if (total > vk::Decimal()) {
            p.ate(28 + 11 * o.meses, valorRelatorio(total));
            if (excel)
                x.texto(total.toString());
        } else if (excel) {
            // An empty cell stands in for a total that is not above zero, so the row keeps its
            // number of cells.
            x.texto(QString());
        }
        p.imprime();
        if (excel)
            x.grava();
    }

    void PrintMes(const Conta& c)
    {
        const int L = c.nivel;
        TestaEnd(1);
        const auto proprio = proprios(c);
        const auto descendentes = arvore.descendentesPorMes(c, somasMes);
        // At the level asked for, the account gets one line with its own values; other levels get
        // a bold heading with the roll-up below it.
        if (L == o.niveis) {
            TestaEnd(1);
            p.em(1, c.nome.left(26));
            PrintMovMes(c, proprio);
            return;
        }
        // The rule, the label and the roll-up line are kept on the same page.
        TestaEnd(3);
        p.regua();
        p.em(1 + 3 * (L - 1), rotuloConta(c));
        p.imprime(true);
        if (excel)
            x.texto(rotuloConta(c));
        for (int i = 0; i < o.meses; ++i) {
            const vk::Decimal s = proprio[size_t(i)] + descendentes[size_t(i)];
            p.ate(27 + 11 * i, QLatin1Char(' ') + valorRelatorio(s));
            if (excel)
                x.texto(s.toString());
        }
        // The roll-up is only printed, never added to resultados; own values get there through
        // PrintMovMes, so nothing is counted again at a higher level.
        const vk::Decimal total = soma(proprio) + soma(descendentes);
        p.ate(27 + 11 * o.meses, QLatin1Char(' ') + valorRelatorio(total));
        if (excel) {
            x.texto(total.toString());
            x.grava();
        }
        p.imprime(true);
        if (soma(proprio) > vk::Decimal()) {
            TestaEnd(1);
            p.em(1, c.nome.left(26));
            PrintMovMes(c, proprio);
        }
    }

    void filhosGm(const Conta& pai)
    {
        if (pai.nivel + 1 > ultimoNivelWalk())
            return;
        for (const Conta* c : arvore.filhos(pai))
            if (passa(*c)) {
                PrintMes(*c);
                filhosGm(*c);
            }
    }

    void modeloGm()
    {
        somasMes = somasPorMes(caixa, o.periodo.m, o.periodo.a, o.meses);
        SayTitulo();
        for (const Conta* n1 : arvore.nivel1(o.tipo))
            if (passa(*n1)) {
                PrintMes(*n1);
                filhosGm(*n1);
            }
        // Room for the rule, the label, the line of results and the closing rule. No opening
        // balance enters this model.
        TestaEnd(4);
        p.regua();
        p.em(1, QStringLiteral("R E S U L T A D O    F I N A L"));
        p.imprime();
        vk::Decimal todos;
        if (excel)
            x.texto(QStringLiteral("Resultado"));
        for (int k = 0; k < o.meses; ++k) {
            p.ate(27 + 11 * k, valorRelatorio(resultados[size_t(k)]));
            if (excel)
                x.texto(valorRelatorio(resultados[size_t(k)]));
        }
        // Runs over all twelve slots; the months not asked for are zero and do not change the sum.
        for (const vk::Decimal& v : resultados)
            todos += v;
        p.ate(28 + 11 * o.meses, valorRelatorio(todos));
        p.imprime();
        if (excel) {
            x.texto(todos.toString());
            x.grava();
        }
        p.regua();
        r.RDPRodape();
    }
};

} // namespace

void imprimeLivroCaixa(TfrmRdp& r, TdtmCaixaVKQ& caixa, const OpcoesLivro& o, const QDate& hoje)
{
    // The widths fit the rightmost columns in use: 79 for the synthetic book, 130 for the analytic
    // one.
    r.RDPAbrir(true, 6, o.sintetico ? 80 : 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Livro l{r, caixa, o};
    if (o.sintetico)
        l.sintetico();
    else
        l.analitico();
    r.RDPFechar();
}

void imprimeBalancete(TfrmRdp& r, TdtmCaixaVKQ& caixa, const OpcoesBalancete& o, FileExcel* excel, const QDate& hoje)
{
    const bool porMes = o.modelo == OpcoesBalancete::Modelo::PorMes;
    if (excel) {
        // The sheet is opened before the report, so giving up here leaves no report open.
        excel->File_Excel(QStringLiteral("ABRE"), {});
        if (!excel->aberto())
            return; // no file chosen: nothing written
    }
    // With 9 months the total column ends at 28 + 99 = 127 and fits in 135; with 10 it ends at
    // 138, which needs the wider page. Twelve months end exactly at 160.
    r.RDPAbrir(true, 6, porMes && o.meses >= 10 ? 160 : 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Balancete b(r, caixa, o, excel);
    if (porMes)
        b.modeloGm();
    else
        b.modeloG();
    if (excel) {
        excel->File_Excel(QStringLiteral("FECHA"), {});
        // The sheet rows are written from inside the print methods, so the report is laid out in
        // full even for a sheet and then discarded.
        r.RDPAborta();
    } else {
        r.RDPFechar();
    }
}

} // namespace vk::livrocaixa
