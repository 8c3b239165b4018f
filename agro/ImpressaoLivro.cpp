/*
 * Prints the agrochemical stock book in four layouts and, for the Siga model, gathers the lines of
 * a temporary file in the same pass. imprimeLivro carries a balance for each product from the
 * opening stock through the entries and then the exits, while the local Livro object tracks the
 * current printer line. Text is first placed on a pending line with em and ate, and imprime then
 * prints that line and moves on, so placing must come before printing. abre has to run before any
 * line is placed, and a run ends either in fecha or, when it is cancelled, in RDPAborta.
 * imprimeCriticas is a separate plain listing that drives the wrapper directly.
 */
#include "ImpressaoLivro.h"

#include "agro/rules/CamposLidos.h"
#include "agro/rules/Receituario.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <reports/common/MoldeRelatorio.h>

namespace vk::agro {

namespace {

using vk::Decimal;

// Cuts first and pads afterwards, so the result has exactly n characters: "abc" with n = 5 gets
// two blanks, and "abcdef" loses its last letter.
QString ajusta(const QString& s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }

// One run of the book on the wrapper: the current line and the page check.
class Livro {
public:
    // Only references are kept, so the wrapper and the options must outlive this object. Later
    // changes to the options would also be seen here.
    Livro(TfrmRdp& r, const OpcoesLivro& o) : r(r), o(o) {}

    // Siga shares the wide 160-column page of model 2, while model 1 and the totals use 135. The
    // rules under the headings take their length from this value, so it must stay in step with the
    // fixed columns used below.
    int largura() const { return o.modelo == ModeloLivro::Modelo2 || o.modelo == ModeloLivro::Siga ? 160 : 135; }
    bool modelo2() const { return o.modelo == ModeloLivro::Modelo2 || o.modelo == ModeloLivro::Siga; }

    void abre(const QString& regSaa)
    {
        r.RDPAbrir(o.preview, 6, largura(), o.paginaInicial, 66, dataBr(o.emissao));
        m_cabecalho = modelo2() ? QString::fromUtf8("Livro registro das Operações de Compra e Venda de Agrotóxicos Fitossanitários")
                                : QString::fromUtf8("Livro registro de inventário de agrotóxicos");
        const QString registro = (modelo2() ? QStringLiteral("Registro da empresa na SEAPA: ") : QStringLiteral("Registro da empresa na SAA: ")) + regSaa;
        const QString periodo = QString::fromUtf8("Inventário entre as datas: ") + dataBr(o.filtro.inicio) + QStringLiteral(" a ") +
                                dataBr(o.filtro.fim);
        r.RDPCabecalho(m_cabecalho);
        // Both texts are padded to 67 columns, 134 in all, which still fits the narrow 135-column
        // page. The value returned is the first line free for the body.
        linha = r.RDPTitulo(3, 6, {ajusta(registro, 67) + ajusta(periodo, 67), QString(), QString(largura(), QLatin1Char('-'))});
    }
    void novaPagina()
    {
        r.RDPRodape();
        linha = r.RDPTitulo(0, 0, {});
    }
    // The page breaks when the line is beyond 63 minus the lines that follow.
    void testa(int n)
    {
        if (linha > r.UltimaLinha - n) {
            // Text already placed but not yet printed is kept aside while the footer and the new
            // title go out, then put back so that it lands on the new page.
            const QString guardada = r.LinhaImpressao;
            novaPagina();
            r.LinhaImpressao = guardada;
        }
    }
    // The layout uses em for texts given by their first column and ate for figures and labels
    // given by their last column, which keeps the numbers aligned on the right.
    void em(int c, const QString& t) { r.RDPAjustaLinha(c, t, QStringLiteral("E")); }
    void ate(int c, const QString& t) { r.RDPAjustaLinha(c, t, QStringLiteral("D")); }
    // Prints at the current line and only then advances, so a call with nothing placed is how the
    // layouts leave a blank line.
    void imprime() { r.RDPPrintAjuste(linha++); }
    void fecha()
    {
        r.RDPRodape();
        r.RDPFechar();
    }

    TfrmRdp& r;
    const OpcoesLivro& o;
    int linha = 0;

private:
    QString m_cabecalho;
};

QString num(const Decimal& v) { return vk::relatorios::curto(v); }

} // namespace

ResultadoLivro imprimeLivro(const Contexto& ctx, TfrmRdp& rdp, const OpcoesLivro& entrada, const QString& cnpjEmpresa,
                            const QMap<int, QString>& unidadesEmbalagem, const BuscaIbge& ibge, const std::function<bool(int, int)>& continua)
{
    // Works on a copy because the next two lines override options by model. Livro is later built
    // on this copy, not on the caller's options, so it sees the adjusted values.
    OpcoesLivro o = entrada;
    // The totals list every product one after another, so both page options are switched off
    // whatever the caller asked for. The closing line of each product relies on this, because
    // bloco must have run for it.
    if (o.modelo == ModeloLivro::Totalizador) o.umPorPagina = o.somenteMovimento = false;
    if (o.modelo == ModeloLivro::Siga) o.umPorPagina = o.somenteMovimento = true;
    TdtmAplicativo& api = ctx.modAplicativo();
    vk::relatorios::novoRetrato(api); // each run reads what is stored now
    TdtmReceber* receber = ctx.atual(&Contexto::receber);

    ResultadoLivro res;
    const ConfigReceita cfg = leConfigReceita(api);
    // This critique is added for any model; it is up to the caller to use it only where it
    // matters.
    if (cfg.regSaa.trimmed().isEmpty()) res.criticas << kSemRegistroSeapi;
    // The title takes its registration from the configuration row picked by this condition, while
    // the critique above and the product lines of the temporary file use cfg. The two values can
    // differ.
    const QString regTitulo = leConfigReceitaOnde(api, QStringLiteral("ART_INI > 0")).regSaa.trimmed();
    res.linhasTemporario << linhaCabecalhoTemporario(o.hoje, o.filtro.inicio, o.filtro.fim);

    const QList<ProdutoLivro> produtos = produtosDoLivro(api, o.filtro);
    Livro l(rdp, o);
    l.abre(regTitulo);
    const bool siga = o.modelo == ModeloLivro::Siga;
    const bool totais = o.modelo == ModeloLivro::Totalizador;
    const bool m2 = l.modelo2();

    for (int i = 0; i < produtos.size(); ++i) {
        // Asked before any work on the product, so a stop never leaves half a product printed. The
        // last call passes size - 1, so the step never reaches the total.
        if (continua && !continua(i, int(produtos.size()))) {
            rdp.RDPAborta();
            res.cancelado = true;
            res.linhasTemporario.clear();
            return res;
        }
        const ProdutoLivro& p = produtos.at(i);
        const Decimal anterior = saldoAnterior(api, p, o.filtro.inicio);
        // compras and vendas start at zero for each product and only feed the totals line; saldo
        // starts at the opening stock.
        Decimal saldo = anterior, compras, vendas;
        bool impresso = false;
        const QString codNome = QString::number(p.codMer) + QStringLiteral(" - ") + p.nomMer;

        // Prints the product's heading at most once, on the first call. It is called up front for
        // products that are due in any case and again before each movement, so a product without
        // movement can be left out without knowing that beforehand.
        const auto bloco = [&] {
            if (impresso) return;
            impresso = true;
            // Keeps the heading and the opening balance on one page. Model 1 prints six lines
            // here, the fifth being the rule and the sixth the balance; adding a line to a layout
            // means checking this number too.
            l.testa(totais || o.modelo == ModeloLivro::Modelo1 ? 6 : 7);
            if (totais) {
                l.em(1, QStringLiteral("Produto: ") + codNome);
                l.em(70, QStringLiteral(" Cod.MAPA: ") + p.codProMapa);
                l.em(104, QString::fromUtf8("Unidade de comercialização: ") + p.uniMer);
                l.imprime();
                // Left pending on purpose: nothing else may be placed or printed for this product
                // until the totals code below adds the other figures to the same line.
                l.ate(35, QStringLiteral("Saldo Anterior = ") + num(anterior)); // the product's total line, printed at its end
                return;
            }
            if (!m2) {
                l.em(1, QStringLiteral("Produto: ") + codNome);
                l.em(70, QStringLiteral(" Cod.MAPA: ") + p.codProMapa);
                l.em(90, QStringLiteral("Principio ativo: ") + p.princAtivo);
                l.imprime();
                l.em(1, QString::fromUtf8("Formulação: ") + p.formulacao);
                l.em(45, QString::fromUtf8("Concentração: ") + p.concentracao);
                l.em(104, QString::fromUtf8("Unidade de comercialização: ") + p.uniMer);
                l.imprime();
                l.imprime();
                l.em(1, kCabecalhoA);
                l.imprime();
                l.em(1, QString(l.largura(), QLatin1Char('-')));
                l.imprime();
                l.em(95, QStringLiteral("Saldo Anterior"));
                l.ate(130, num(anterior));
                l.em(132, p.uniMer);
                l.imprime();
                return;
            }
            l.em(1, QStringLiteral("Nome Comercial Produto: ") + codNome);
            l.em(70, QStringLiteral(" Cod.MAPA: ") + p.codProMapa);
            l.ate(120, QStringLiteral("Nome Ingrediente ativo:"));
            l.em(122, p.princAtivo);
            l.imprime();
            l.em(1, QString::fromUtf8("Formulação: ") + p.formulacao);
            l.ate(120, QString::fromUtf8("Concentração:"));
            l.em(122, p.concentracao);
            l.imprime();
            l.em(1, QStringLiteral("Classe: ") + p.classe);
            l.ate(120, QString::fromUtf8("Unidade de comercialização:"));
            l.em(122, p.uniMer);
            l.imprime();
            l.imprime();
            l.em(1, siga ? kCabecalhoC1 : kCabecalhoB1);
            l.imprime();
            l.em(1, siga ? kCabecalhoC2 : kCabecalhoB2);
            l.imprime();
            l.em(1, QString(l.largura(), QLatin1Char('-')));
            l.imprime();
            l.ate(140, QStringLiteral("Saldo Anterior"));
            l.ate(154, num(anterior));
            l.em(156, p.uniMer);
            l.imprime();
        };

        // Siga waits for a first movement. The other models wait only when somenteMovimento is set
        // and the opening balance is zero or negative: with 4 in stock the product is printed even
        // if nothing moved.
        if (!siga && !(o.somenteMovimento && anterior <= Decimal())) bloco();

        const MovimentosLivro movs = movimentosDoLivro(api, receber, p.codMer, o.filtro.inicio, o.filtro.fim, ibge);
        // An unknown unit code gives an empty name, since value() falls back to an empty string.
        const QString nomeUnidade = unidadesEmbalagem.value(p.codUniE);
        QStringList linhasProduto;
        // Prints one movement in the columns of the model. It reads saldo by reference, so the
        // caller must update the balance before calling it.
        const auto linhaMovimento = [&](const MovimentoLivro& m) {
            const ParticipanteLivro& pa = m.participante;
            // On exits the name comes from the movement itself, on entries from the participant.
            // The address and city come from the participant in both cases.
            const QString nome = m.saida ? m.nomCli : pa.nome;
            const QString data = dataBr(m.data);
            if (siga) {
                // The same rounded figure is printed in the brackets and stored in the temporary
                // file, so paper and file agree.
                const Decimal informada = tresCasas(quantidadeInformada(m.quantidade, p.volumeEmbalagem, nomeUnidade, p.multiVolume));
                l.testa(1);
                l.ate(7, m.documento);
                l.em(10, nome.left(45));
                l.em(55, (pa.endereco + QStringLiteral(" / ") + pa.cidade).left(45));
                if (m.saida) l.ate(107, QString::number(m.nroArt));
                l.em(109, data);
                l.ate(132, num(m.quantidade));
                l.em(134, QStringLiteral("(") + num(informada) + QStringLiteral(" x ") + num(p.volumeEmbalagem) + QLatin1Char(' ') + nomeUnidade +
                              QStringLiteral(")"));
                l.ate(159, num(saldo));
                l.imprime();
                // Held apart until the product is finished, because its product line carries the
                // movement count and has to come before these lines.
                linhasProduto << linhaMovimentoTemporario(m, informada);
                return;
            }
            // The totals print no movements, but the loops below still call this after adding the
            // quantity to the sums.
            if (totais) return;
            l.testa(1);
            if (!m2) {
                l.ate(10, m.documento);
                l.em(13, nome.left(m.saida ? 25 : 35));
                l.em(48, pa.endereco.left(25));
                // Exits get a shorter city because the prescription number shares that space: from
                // column 73, 21 characters reach column 93, while 16 stop at 88 and leave room for
                // a number ending at 95.
                l.em(73, pa.cidade.left(m.saida ? 16 : 21));
                if (m.saida) l.ate(95, QString::number(m.nroArt));
                l.em(98, data);
                l.ate(118, num(m.quantidade));
                l.em(120, p.uniMer);
                l.ate(130, num(saldo));
            } else {
                l.ate(7, m.documento);
                l.em(10, nome.left(45));
                // The address may take 55 characters here against 45 for Siga, whose prescription
                // number and date stand further left.
                l.em(55, (pa.endereco + QStringLiteral(" / ") + pa.cidade).left(55));
                if (m.saida) l.ate(117, QString::number(m.nroArt));
                l.em(120, data);
                l.ate(144, num(m.quantidade));
                l.ate(154, num(saldo));
            }
            l.imprime();
        };
        // All entries go before all exits, so the balance column follows the printed order. From
        // an opening 10, an entry of 5 prints 15 and an exit of 3 then prints 12; the totals show
        // 5 bought, 3 sold and 12 left.
        for (const MovimentoLivro& m : movs.entradas) {
            bloco();
            // Rounded to three places after each step, so the next line starts from a rounded
            // balance.
            saldo = tresCasas(saldo + m.quantidade);
            compras = tresCasas(compras + m.quantidade);
            linhaMovimento(m);
        }
        for (const MovimentoLivro& m : movs.saidas) {
            bloco();
            saldo = tresCasas(saldo - m.quantidade);
            vendas = tresCasas(vendas + m.quantidade);
            linhaMovimento(m);
        }

        // Completes the line that bloco left pending with the opening balance, then prints it.
        if (totais) {
            l.ate(70, QStringLiteral("Compras ( + ) = ") + num(compras));
            l.ate(100, QStringLiteral("Vendas ( - ) = ") + num(vendas));
            l.ate(130, QStringLiteral("Atual = ") + num(saldo));
            l.em(132, p.uniMer);
            l.imprime();
        } else if (impresso) {
            l.testa(1);
            if (!m2) {
                l.em(95, QStringLiteral("Saldo Atual"));
                l.ate(130, num(saldo));
                l.em(132, p.uniMer);
            } else {
                l.em(130, QStringLiteral("Saldo Atual"));
                l.ate(154, num(saldo));
                l.em(156, p.uniMer);
            }
            l.imprime();
        }

        const int nMov = int(movs.entradas.size() + movs.saidas.size());
        // Only products with movement reach the file and the critiques, the product line first and
        // its movements after it.
        if (siga && nMov > 0) {
            res.criticas << criticasProduto(p);
            res.linhasTemporario << linhaProdutoTemporario(cnpjEmpresa, cfg.regSaa, p, nomeUnidade, o.filtro.inicio, o.filtro.fim, nMov);
            res.linhasTemporario << linhasProduto;
        }

        if (!impresso && !totais) continue; // a skipped product takes no separator
        const bool ultimo = i == produtos.size() - 1;
        if (siga) {
            if (!ultimo) l.novaPagina();
        } else if (o.umPorPagina) {
            if (!ultimo || o.somenteMovimento) l.novaPagina();
        } else {
            l.testa(1);
            // Products that follow each other on a page are parted by a dashed rule in the totals
            // and a double one in the book.
            l.em(1, QString(l.largura(), totais ? QLatin1Char('-') : QLatin1Char('=')));
            l.imprime();
        }
    }
    l.fecha();
    return res;
}

// Prints one critique to a line with the same page check as Livro::testa(1). An empty list still
// gives a page with header and title. The footer after the loop closes the last page and must come
// before RDPFechar.
void imprimeCriticas(TfrmRdp& rdp, const QStringList& criticas, const QDate& emissao, bool preview)
{
    rdp.RDPAbrir(preview, 6, 160, 1, 66, dataBr(emissao));
    rdp.RDPCabecalho(QStringLiteral("Relatorio de Criticas"));
    int linha = rdp.RDPTitulo(2, 6, {QStringLiteral("          Criticas"), QString(160, QLatin1Char('-'))});
    for (const QString& c : criticas) {
        if (linha > rdp.UltimaLinha - 1) {
            rdp.RDPRodape();
            linha = rdp.RDPTitulo(0, 0, {});
        }
        rdp.RDPAjustaLinha(10, c, QStringLiteral("E"));
        rdp.RDPPrintAjuste(linha++);
    }
    rdp.RDPRodape();
    rdp.RDPFechar();
}

} // namespace vk::agro
