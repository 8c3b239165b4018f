/*
 * Prints the suppliers as a list, as cards or as a sheet, in the order they are received. The
 * three functions follow one path through `Molde`: set the width, open, walk the suppliers with
 * one `passo` each, and close only if opening succeeded. The list and the cards compose lines by
 * column, while the sheet writes a row of cells. In all three, `ie` holds the state registration
 * of a company or the identity document of a person, and `pessoaJuridica` decides which.
 */
#include "RelatoriosFornecedores.h"

#include <reports/common/MoldeRelatorio.h>

namespace vk::relatorios::cadastros {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

void imprimeListaFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores)
{
    const QString E = QStringLiteral("E");
    m.largura = 135;
    // Three title rows, one for each data line of a supplier, followed by the dashes.
    const QStringList titulos{
        m.linhaTitulo({{1, u("Código"), E}, {10, u("Nome"), E}, {60, u("Fantasia"), E}, {80, u("Fones"), E}, {115, u("Fax"), E}}),
        m.linhaTitulo({{5, u("Endereço"), E}, {45, u("Bairro"), E}, {75, u("Cidade"), E}, {100, u("UF"), E}, {105, u("Cep"), E}}),
        m.linhaTitulo({{1, u("CNPJ/CPF"), E}, {20, u("IE/RG"), E}, {40, u("Contato"), E}, {55, u("Celular"), E}, {70, u("Email"), E},
                       {100, u("Site"), E}}),
        QString(135, QLatin1Char('-'))};
    if (!m.abre(135, u("Relatório de fornecedores"), titulos))
        return;
    for (const Fornecedor& f : fornecedores) {
        m.passo();
        // Three lines of data and the rule: the four lines stay on one page.
        m.TestaEnd(4);
        m.em(1, QString::number(f.codigo));
        m.em(10, f.nome);
        m.em(60, f.fantasia);
        m.em(80, f.fone1);
        m.em(95, f.fone2);
        m.em(110, f.fax);
        m.em(125, f.fax2);
        m.imprime();
        m.em(5, f.endereco);
        m.em(45, f.bairro);
        m.em(75, f.cidade);
        m.em(100, f.uf);
        m.em(105, f.cep);
        m.imprime();
        m.em(1, f.pessoaJuridica() ? f.cnpj : f.cpf);
        m.em(20, f.ie);
        m.em(40, f.contato);
        m.em(55, f.celular);
        m.em(70, f.email);
        m.em(100, f.site);
        m.imprime();
        m.regua();
    }
    m.fecha();
}

void imprimeFichasFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores)
{
    m.largura = 135;
    if (!m.abre(135, u("Ficha do fornecedor"), {}))
        return;
    // Every line of the card is one text from column 1; the spaces inside the labels do the
    // aligning.
    auto l = [&m](const QString& t) {
        m.em(1, t);
        m.imprime();
    };
    for (const Fornecedor& f : fornecedores) {
        m.passo();
        m.TestaEnd(12);
        m.branco();
        l(u("Código do fornecedor:  ") + QString::number(f.codigo));
        l(u("  Nome do fornecedor:  ") + f.nome);
        l(u("            Fantasia:  ") + f.fantasia);
        l(u("            Endereço:  ") + f.endereco);
        l(u("              Bairro:  ") + f.bairro);
        l(u("              Cidade:  ") + f.cidade + u(" Estado: ") + f.uf + u("    Cep:  ") + f.cep);
        l(u("           Telefones:  ") + f.fone1 + u("  ") + f.fone2);
        l(u("                 Fax:  ") + f.fax + u("  ") + f.fax2);
        // A person's identity number is read from `ie` too, under the label R.G.
        l(f.pessoaJuridica() ? u("                CNPJ:  ") + f.cnpj + u("     I.E:  ") + f.ie
                             : u("                CPF:  ") + f.cpf + u("     R.G:  ") + f.ie);
        l(u("             Contato:  ") + f.contato);
        l(u("              Celular:  ") + f.celular);
        l(u("              E_Mail:  ") + f.email);
        l(u("                Site:  ") + f.site);
        m.branco();
        m.regua();
    }
    m.fecha();
}

void planilhaFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores)
{
    m.largura = 135;
    if (!m.abre(135, u("Relatório de fornecedores"), {}))
        return;
    // The headings and the cells below are matched by position only, 21 of each; a column added or
    // moved in one list needs the same change in the other.
    for (const char* t : {"Codigo", "Nome", "Fantasia", "Endereco", "Bairro", "Cidade", "UF", "CEP", "Fone1", "Fone2", "Fax", "Fax2",
                          "Contato", "Celular", "Tipo", "Cnpj", "IE", "CPF", "RG", "Email", "Site"})
        m.texto(QString::fromLatin1(t));
    m.gravaLinha();
    for (const Fornecedor& f : fornecedores) {
        m.passo();
        const bool j = f.pessoaJuridica();
        // CNPJ and IE are filled for companies, CPF and RG for persons. The pair that does not
        // apply is written as empty cells, so that e-mail and site stay in columns 20 and 21.
        for (const QString& t : {QString::number(f.codigo), f.nome, f.fantasia, f.endereco, f.bairro, f.cidade, f.uf, f.cep, f.fone1, f.fone2,
                                 f.fax, f.fax2, f.contato, f.celular, j ? u("Juridico") : u("Fisico"), j ? f.cnpj : QString(),
                                 j ? f.ie : QString(), j ? QString() : f.cpf, j ? QString() : f.ie, f.email, f.site})
            m.texto(t);
        m.gravaLinha();
    }
    m.fecha();
}

} // namespace vk::relatorios::cadastros
