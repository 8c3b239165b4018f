/*
 * Lays out the customer pages at fixed columns and prints them through `Molde`, except for the
 * letters, which drive `TfrmRdp` directly. The printed reports place texts with `em` and `ate` and
 * send the composed line with `imprime`, while the sheet fills cells and ends each row with
 * `gravaLinha`. `fecha` is reached only when `abre` returned true. `TestaEnd` goes before a block
 * with the number of lines that must still fit on the page. The customers arrive already filtered
 * and ordered, and the grouped lists depend on that order.
 */
#include "RelatoriosClientes.h"

#include <reports/common/MoldeRelatorio.h>

#include <core/frmRdp.h>

namespace vk::relatorios::cadastros {

namespace {

using Partes = QList<std::tuple<int, QString, QString>>;
// Alignment codes of a column: `E` starts the text there and `D` ends it there, as the title
// "Movimento" does at 123 above values placed with `ate(123, ...)`.
const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// The accented literals are UTF-8; read as Latin-1, each accented letter would come out as two
// characters and shift the columns after it.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Turns each entry of `cabecalhos` into one title row and closes the heading with a rule of 135
// dashes. On false the caller must return without calling `fecha`.
bool abre(Molde& m, const QString& titulo, const QList<Partes>& cabecalhos)
{
    m.largura = 135;
    QStringList linhas;
    for (const Partes& p : cabecalhos)
        linhas << m.linhaTitulo(p);
    linhas << QString(135, QLatin1Char('-'));
    return m.abre(135, titulo, linhas);
}

void linhaCliente(Molde& m, const Cliente& c)
{
    // Two lines of data and the rule make the three lines reserved, so a customer is not split
    // between pages. A line added below needs a larger number here.
    m.TestaEnd(3);
    m.em(1, QString::number(c.codigo));
    m.em(10, c.nome);
    if (c.cadastro.isValid())
        m.em(60, data(c.cadastro));
    m.em(78, textoCredito(c.credito));
    m.ate(101, valor(c.limite));
    m.em(110, c.fone1);
    m.em(125, c.fone2);
    m.imprime();
    m.em(5, c.endereco);
    m.em(35, c.bairro);
    m.em(57, c.cidade);
    m.em(80, c.uf);
    m.em(85, c.cep);
    // The same two columns serve both kinds of customer: CNPJ and IE for a company, CPF and
    // identity document for a person.
    m.em(100, c.pessoaJuridica() ? c.cnpj : c.cpf);
    m.em(120, c.pessoaJuridica() ? c.ie : c.identidade);
    m.imprime();
    m.regua();
}

void cabecalhoGrupo(Molde& m, const QString& texto)
{
    m.TestaEnd(4);
    m.branco();
    m.em(5, texto);
    m.imprime();
    // The underline runs two dashes past the text: "Categoria: 3 - Varejo" has 21 characters and
    // gets 23 dashes.
    m.em(5, QString(texto.size() + 2, QLatin1Char('-')));
    m.imprime();
}

} // namespace

void imprimeListaClientes(Molde& m, ListaClientes modelo, const std::vector<Cliente>& clientes,
                          const std::vector<std::pair<int, QString>>& categorias)
{
    const QString titulo = modelo == ListaClientes::Relatorio   ? u("Relatório de clientes")
                           : modelo == ListaClientes::Categoria ? u("Relatório de clientes por categoria")
                                                                : u("Relatório de clientes por cidade");
    if (!abre(m, titulo,
              {{{1, u("Código"), E}, {10, u("Nome"), E}, {60, u("Data de cadastro"), E}, {78, u("Crédito"), E}, {95, u("Limite"), E},
                {110, u("Telefones"), E}},
               {{5, u("Endereço"), E}, {35, u("Bairro"), E}, {57, u("Cidade"), E}, {80, u("UF"), E}, {85, u("Cep"), E},
                {100, u("CNPJ/CPF"), E}, {120, u("IE/RG"), E}}}))
        return;
    // Walks both lists with a single cursor, so customers and categories must come in the same
    // category order. `consultaClientes` grouped by category and `leCategorias` both sort by
    // category name and then by code.
    if (modelo == ListaClientes::Categoria) {
        size_t i = 0;
        for (const auto& [codigo, nome] : categorias) {
            // The heading waits for the first customer of the category, so a category without
            // customers prints nothing.
            bool primeiro = true;
            while (i < clientes.size() && clientes[i].categoria == codigo) {
                m.passo();
                if (primeiro)
                    cabecalhoGrupo(m, u("Categoria: ") + QString::number(codigo) + u(" - ") + nome);
                primeiro = false;
                linhaCliente(m, clientes[i++]);
            }
        }
    } else {
        QString cidade;
        for (const Cliente& c : clientes) {
            m.passo();
            // A heading is printed whenever the city differs from the previous customer's, so
            // customers not sorted by city would repeat headings. The plain list takes this same
            // loop and never enters here.
            if (modelo == ListaClientes::Cidade && c.cidade != cidade) {
                cabecalhoGrupo(m, u("Cidade: ") + c.cidade + u(" - ") + c.uf);
                cidade = c.cidade;
            }
            linhaCliente(m, c);
        }
    }
    m.fecha();
}

void imprimeResumoClientes(Molde& m, const std::vector<Cliente>& clientes)
{
    if (!abre(m, u("Relatório de clientes resumido"), {{{1, u("Cliente"), E}, {42, u("Endereço"), E}, {67, u("Cliente"), E}, {108, u("Endereço"), E}}}))
        return;
    // Column offset of the half being filled: 0 for the left customer, 66 for the right one. The
    // right half therefore starts its fields at 67, 73 and 108, and the cuts to 34 and 23
    // characters keep each field clear of the next.
    int meio = 0;
    for (const Cliente& c : clientes) {
        m.passo();
        m.TestaEnd(1);
        m.em(meio + 1, QString::number(c.codigo));
        m.em(meio + 7, c.nome.left(34));
        m.em(meio + 42, c.endereco.left(23));
        if (meio == 0) {
            meio = 66;
        } else {
            // Only the right half sends the line, which by now holds two customers.
            m.imprime();
            meio = 0;
        }
    }
    // With an odd number of customers the last one is still waiting in the left half and would be
    // lost without this.
    if (meio == 66)
        m.imprime();
    m.fecha();
}

void imprimeFichasClientes(Molde& m, const std::vector<Cliente>& clientes)
{
    m.largura = 135;
    if (!m.abre(135, u("Ficha do cliente"), {}))
        return;
    // The page check is made once for every two cards, with room for both, so the second card of a
    // pair follows the first without a check of its own.
    bool primeiraDoPar = true;
    auto l = [&m](const QString& t) {
        m.em(5, t);
        m.imprime();
    };
    for (const Cliente& c : clientes) {
        m.passo();
        if (primeiraDoPar)
            m.TestaEnd(49);
        m.em(1, u("Dados do cliente"));
        m.imprime();
        m.branco();
        // `leClientes` turns the stored date 30/12/1899 into no date; the card prints that date
        // again for a customer without a registration date.
        l(u("  Código do cliente:  ") + QString::number(c.codigo) + u("      Data do cadastro: ") +
          (c.cadastro.isValid() ? data(c.cadastro) : u("30/12/1899")));
        l(u("    Nome do cliente:  ") + c.nome);
        l(u("  Nome da categoria:  ") + c.nomeCategoria);
        l(u(" Fantasia / apelido:  ") + c.fantasia);
        l(u("           Endereço:  ") + c.endereco);
        l(u("             Bairro:  ") + c.bairro);
        l(u("             Cidade:  ") + c.cidade + u(" Estado: ") + c.uf + u("    Cep:  ") + c.cep);
        l(u("          Telefones:  ") + c.fone1 + u(" / ") + c.fone2);
        l(u("                Fax:  ") + c.fax1 + u(" / ") + c.fax2);
        l(u("            Contato:  ") + c.contato);
        l(u("            Celular:  ") + c.celular);
        m.em(5, c.credito == QLatin1String("1") ? u("            Crédito:   Liberado") : u("            Crédito:  ") + textoCredito(c.credito));
        m.em(50, u("Limite de crédito: $ ") + valor(c.limite));
        m.em(80, u("Desconto: ") + valor(c.desconto));
        m.em(100, u("Salario: $ ") + valor(c.salario));
        m.imprime();
        if (c.pessoaJuridica()) {
            l(u("               CNPJ:  ") + c.cnpj);
            l(u("                 IE:  ") + c.ie);
        } else {
            l(u("                CPF:  ") + c.cpf);
            l(u("                 RG:  ") + c.identidade);
        }
        l(u("            E Mail:  ") + c.email);
        l(u("  Empresa trabalho:  ") + c.nomEmp);
        // Only a customer of type "F" has the personal block. Parents and spouse are left out when
        // blank, while the two dates are always handed to `l`, with an empty text when missing.
        if (c.tipo == QLatin1String("F")) {
            l(c.nascimento.isValid() ? u("   Data nascimento:  ") + data(c.nascimento) : QString());
            if (!c.pai.trimmed().isEmpty())
                l(u("               Pai:  ") + c.pai);
            if (!c.mae.trimmed().isEmpty())
                l(u("               Mãe:  ") + c.mae);
            if (!c.conjuge.trimmed().isEmpty())
                l(u("           Cônjuge:  ") + c.conjuge);
            l(c.nascimentoConjuge.isValid() ? u("Data de nascimento:  ") + data(c.nascimentoConjuge) : QString());
        }
        if (!c.observacoes.trimmed().isEmpty()) {
            // The length of the notes is unknown when the pair of cards is reserved, so the
            // heading and every line of the notes check the page end themselves.
            m.TestaEnd(1);
            m.em(1, u("Observações"));
            m.imprime();
            QString obs = c.observacoes;
            // CR LF must be replaced before the lone CR; the other way round each CR LF would
            // become two breaks and print an empty line between the notes.
            obs.replace(u("\r\n"), u("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            for (const QString& linha : obs.split(QLatin1Char('\n'))) {
                m.TestaEnd(1);
                l(linha);
            }
        }
        m.branco();
        m.regua();
        primeiraDoPar = !primeiraDoPar;
    }
    m.fecha();
}

// The rows come selected, cut and sorted from `linhasAniversario`, which adds none without a valid
// date, so `data` needs no check here. `casamento` is printed as the stored text.
void imprimeAniversarios(Molde& m, const std::vector<LinhaAniversario>& linhas)
{
    if (!abre(m, u("Relatório de aniversários"),
              {{{1, u("Código"), E}, {10, u("Cliente/cônjuge"), E}, {50, u("Aniversário"), E}, {70, u("Casamento"), E}, {85, u("Fones"), E},
                {115, u("Cidade"), E}}}))
        return;
    for (const LinhaAniversario& a : linhas) {
        m.passo();
        m.TestaEnd(1);
        m.em(1, QString::number(a.codigo));
        m.em(10, a.nome);
        m.em(50, data(a.data));
        m.em(70, a.casamento);
        m.em(85, a.fone1);
        m.em(100, a.celular);
        m.em(115, a.cidade);
        m.em(132, a.estado);
        m.imprime();
    }
    m.fecha();
}

// Only customers with an entry in `movimentos` are printed, one line for each kind of document
// found.
void imprimeUltimaCompra(Molde& m, const std::vector<Cliente>& clientes, const std::map<int, std::vector<Movimento>>& movimentos)
{
    if (!abre(m, u("Relatório de clientes - Última Compra"),
              {{{1, u("Código Nome"), E}, {50, u("CNPJ/CPF"), E}, {70, u("Cidade"), E}, {95, u("Fone"), E}, {123, u("Movimento"), D},
                {125, u("Data"), E}}}))
        return;
    for (const Cliente& c : clientes) {
        // The step is taken before the skip, so customers without movements count in the progress
        // too.
        m.passo();
        const auto i = movimentos.find(c.codigo);
        if (i == movimentos.end() || i->second.empty())
            continue;
        m.TestaEnd(1);
        // The customer's fields are placed but not sent: they go out with the first movement, and
        // the following movements print only their kind and date.
        m.ate(5, QString::number(c.codigo));
        m.em(7, c.nome);
        m.em(50, c.pessoaJuridica() ? c.cnpj : c.cpf);
        m.em(70, c.cidade);
        m.em(95, c.fone1 + u(" ") + c.fone2);
        for (const Movimento& mv : i->second) {
            m.TestaEnd(1);
            m.ate(123, u(" ") + mv.tipo);
            m.em(125, data(mv.data));
            m.imprime();
        }
    }
    m.fecha();
}

// Titles and rows are sliced by the same rule, so each slice of a row lies under the matching
// slice of the titles. `linha` is asked for the indexes 0 to `registros` - 1 in order.
void imprimeFormatado(Molde& m, const QString& titulo, int largura, const std::vector<CampoFormato>& campos, int registros,
                      const std::function<QString(int)>& linha, bool quebraLinhas)
{
    m.largura = largura;
    QStringList titulos = fatiasFormato(tituloFormato(campos), largura, quebraLinhas);
    titulos << QString(largura, QLatin1Char('-'));
    if (!m.abre(largura, titulo, titulos))
        return;
    for (int i = 0; i < registros; ++i) {
        m.passo();
        for (const QString& f : fatiasFormato(linha(i), largura, quebraLinhas)) {
            // Checked slice by slice, so a record of several slices may continue on the next page.
            m.TestaEnd(1);
            m.em(1, f);
            m.imprime();
        }
    }
    m.fecha();
}

void planilhaClientes(Molde& m, const std::vector<Cliente>& clientes)
{
    m.largura = 135;
    if (!m.abre(135, u("Relatório de clientes"), {}))
        return;
    for (const char* t : {"Codigo", "Nome", "Fantasia", "Endereco", "Bairro", "Cidade", "UF", "CEP", "Fone1", "Fone2", "Fax", "Celular",
                          "Contato", "Credito", "Limite", "Desconto", "Salario", "Tipo", "Cnpj", "IE", "CPF", "RG", "Email", "Email2",
                          "Nascimento", "Grupo"})
        m.texto(QString::fromLatin1(t));
    m.gravaLinha();
    // Handed to `celula` with the dates, apart from the plain `texto` cells. A missing date still
    // writes an empty cell, which keeps the cells after it in their columns.
    const QString dataCelula = QStringLiteral("D");
    for (const Cliente& c : clientes) {
        m.passo();
        for (const QString& t : {QString::number(c.codigo), c.nome, c.fantasia, c.endereco, c.bairro, c.cidade, c.uf, c.cep, c.fone1, c.fone2,
                                 c.fax1, c.celular, c.contato, textoCreditoPlanilha(c.credito)})
            m.texto(t);
        m.numero(c.limite);
        m.numero(c.desconto);
        m.numero(c.salario);
        m.texto(c.pessoaJuridica() ? u("Juridico") : u("Fisico"));
        for (const QString& t : {c.cnpj, c.ie, c.cpf, c.identidade, c.email, c.email2})
            m.texto(t);
        m.celula(c.nascimento.isValid() ? data(c.nascimento) : QString(), dataCelula);
        m.texto(c.nomeCategoria);
        m.celula(c.cadastro.isValid() ? data(c.cadastro) : QString(), dataCelula);
        m.gravaLinha();
    }
    m.fecha();
}

// Fills each line with words until the next one would pass `largura`. Empty text gives no lines,
// while an empty paragraph gives one empty line, so the spacing between paragraphs survives.
QStringList quebraCarta(const QString& texto, const QFontMetrics& fm, int largura)
{
    QStringList r;
    QString t = texto;
    t.replace(u("\r\n"), u("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.isEmpty())
        return r;
    for (const QString& paragrafo : t.split(QLatin1Char('\n'))) {
        QString linha;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
            const QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            // A word wider than `largura` is not cut: with `linha` empty it is accepted whole and
            // takes a line of its own.
            if (!linha.isEmpty() && fm.horizontalAdvance(tentativa) > largura) {
                r << linha;
                linha = palavra;
            } else {
                linha = tentativa;
            }
        }
        r << linha;
    }
    return r;
}

// `texto` must come already broken into lines, as `quebraCarta` returns it; nothing is wrapped
// here.
void imprimeCartas(TfrmRdp& r, const std::vector<Cliente>& clientes, const QStringList& texto, const QString& empresa,
                   const std::function<void()>& passo, const QDate& hoje)
{
    r.RDPAbrir(true, 6, 135, 1, 66, vk::relatorios::data(hoje));
    try {
        bool primeira = true;
        for (const Cliente& c : clientes) {
            // Runs before the filter, so the progress counts every customer and not just those who
            // receive a letter.
            if (passo)
                passo();
            if (c.imprimeCarta != QLatin1String("T"))
                continue;
            // The page changes before every letter but the first, which leaves no blank page at
            // either end.
            if (!primeira)
                r.NovaPagina();
            primeira = false;
            r.RDPLinha(10, 15, false, E, u("AO SR.(A) ") + c.nome);
            r.RDPLinha(11, 25, false, E, c.endereco + u(" ") + c.bairro);
            r.RDPLinha(12, 25, false, E, c.cidade + u(" ") + c.uf + u(" ") + c.cep);
            // A text longer than the page goes on from the top of the next, the signature after it.
            int linha = 22;
            for (const QString& l : texto) {
                if (linha > r.UltimaLinha) {
                    r.NovaPagina();
                    linha = 6;
                }
                r.RDPLinha(linha++, 5, false, E, l);
            }
            // `linha` is already one past the text. Three lines of text take 22 to 24, leave
            // `linha` at 25 and put the name on 35, with ten free lines between.
            int assinatura = linha + 10;
            if (assinatura > r.UltimaLinha) {
                r.NovaPagina();
                assinatura = 6;
            }
            r.RDPLinha(assinatura, 120, false, D, empresa);
        }
    } catch (...) {
        // The open report is aborted before the exception goes on to the caller, since `RDPFechar`
        // is not reached on this path.
        r.RDPAborta();
        throw;
    }
    r.RDPFechar();
}

} // namespace vk::relatorios::cadastros
