/*
 * Turns customer and supplier records into fixed-width text driven by a stored layout, and stores
 * address labels in the queue table. A run loads the used fields with camposFormato, then
 * linhaFormato or linhaEtiqueta asks a ValorCampo callback for each field's text and joins the
 * results; valorCliente and valorFornecedor supply those texts. Columns line up because nearly all
 * values go through ajusta, which gives them exactly the field's width. Long rows are cut
 * afterwards by fatiasFormato.
 */
#include "LayoutsCadastro.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <registers/common/rules/LayoutsRelatorio.h>
#include <registers/labels/rules/FilaEtiquetas.h>

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QHash>

#include <algorithm>

namespace vk::relatorios::cadastros {

namespace {

// A missing date gives an empty text, which ajusta then turns into blanks, so the column keeps its
// width.
QString dataTexto(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

std::vector<CampoFormato> camposFormato(TdtmAplicativo& api, int codigo)
{
    std::vector<CampoFormato> v;
    // Names are trimmed and put in upper case here because the value functions compare them
    // exactly.
    for (const vk::etiquetas::CampoLayout& c : vk::etiquetas::carregaLayout(api, codigo))
        if (c.imprimir)
            v.push_back({c.nome.trimmed().toUpper(), c.titulo, c.ordem, c.tamanho});
    // The sort is stable, so fields with the same order number stay in the order the layout was
    // loaded.
    std::stable_sort(v.begin(), v.end(), [](const CampoFormato& a, const CampoFormato& b) { return a.ordem < b.ordem; });
    return v;
}

int larguraFormato(TdtmAplicativo& api, int codigo)
{
    const int w = vk::etiquetas::leTamanho(api, codigo + 100).first;
    return w > 0 ? w : 135;
}

// Adds w blanks before cutting, so the result has w characters whatever the length of the text:
// "ABC" at 5 gives "ABC" and two blanks, "ABCDEF" at 4 gives "ABCD". A width of 0 or less gives an
// empty text.
QString ajusta(const QString& texto, int w)
{
    return w <= 0 ? QString() : (texto + QString(w, QLatin1Char(' '))).left(w);
}

QString valorCliente(const Cliente& c, const QString& nome, int w, const QString& ateAqui)
{
    if (nome == QLatin1String("DESTINATARIO"))
        return nome;
    if (nome == QLatin1String("OBSERVACAO")) {
        QString obs = c.observacoes;
        // Done before the split, or a carriage return would stay at the end of a line and be taken
        // by fatiasFormato for a cut of the row.
        obs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (obs.isEmpty())
            return QString(std::max(w, 0), QLatin1Char(' '));
        const QStringList linhas = obs.split(QLatin1Char('\n'));
        QString r = ajusta(linhas.first(), w);
        // With 30 characters already in the row, the second line starts with 30 blanks and so
        // prints under the first. Fields that come after this one follow the last line of the
        // observations.
        for (qsizetype i = 1; i < linhas.size(); ++i)
            r += QLatin1Char('\r') + QString(ateAqui.size(), QLatin1Char(' ')) + ajusta(linhas[i], w);
        return r;
    }
    // Plain text fields are found through this table of member pointers, built once; numbers,
    // dates and coded values need the branches below.
    static const QHash<QString, QString Cliente::*> textos{
        {QStringLiteral("NOME"), &Cliente::nome},         {QStringLiteral("ENDERECO"), &Cliente::endereco},
        {QStringLiteral("BAIRRO"), &Cliente::bairro},     {QStringLiteral("CIDADE"), &Cliente::cidade},
        {QStringLiteral("CEP"), &Cliente::cep},           {QStringLiteral("FONE1"), &Cliente::fone1},
        {QStringLiteral("FONE2"), &Cliente::fone2},       {QStringLiteral("FAX1"), &Cliente::fax1},
        {QStringLiteral("FAX2"), &Cliente::fax2},         {QStringLiteral("CONTATO"), &Cliente::contato},
        {QStringLiteral("CELULAR"), &Cliente::celular},   {QStringLiteral("CNPJ"), &Cliente::cnpj},
        {QStringLiteral("IE"), &Cliente::ie},             {QStringLiteral("CPF"), &Cliente::cpf},
        {QStringLiteral("IDENTIDADE"), &Cliente::identidade}, {QStringLiteral("EMAIL"), &Cliente::email},
        {QStringLiteral("CONJUGE"), &Cliente::conjuge},   {QStringLiteral("PAI"), &Cliente::pai},
        {QStringLiteral("MAE"), &Cliente::mae},           {QStringLiteral("FANTASIA"), &Cliente::fantasia},
        {QStringLiteral("ESTADO"), &Cliente::uf}};
    QString v;
    if (auto i = textos.find(nome); i != textos.end())
        v = c.*(i.value());
    else if (nome == QLatin1String("CODIGO"))
        v = QString::number(c.codigo);
    else if (nome == QLatin1String("CATEGORIA"))
        v = QString::number(c.categoria);
    else if (nome == QLatin1String("DATA DE CADASTRO"))
        v = dataTexto(c.cadastro);
    else if (nome == QLatin1String("CREDITO")) {
        static const char* const t[] = {"Liberado", "Restrito", "Bloquiado", "Negativado"};
        // A credit of "2" gives n = 2 and the second text, "Restrito". An empty text, "5" or
        // anything longer than one character falls to the last wording.
        const int n = c.credito.size() == 1 ? c.credito.at(0).digitValue() : -1;
        v = QString::fromLatin1(n >= 1 && n <= 4 ? t[n - 1] : "Sem Restricao");
    } else if (nome == QLatin1String("LIMITE"))
        v = c.limite.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(','));
    else if (nome == QLatin1String("NASCIMENTO"))
        v = dataTexto(c.nascimento);
    else if (nome == QLatin1String("NASCIMENTO DO CONJUGE"))
        v = dataTexto(c.nascimentoConjuge);
    else if (nome == QLatin1String("TIPO"))
        v = c.tipo == QLatin1String("F") ? QString::fromUtf8("Físico") : QString::fromUtf8("Jurídico");
    return ajusta(v, w);
}

QString valorFornecedor(const Fornecedor& f, const QString& nome, int w)
{
    static const QHash<QString, QString Fornecedor::*> textos{
        {QStringLiteral("NOME"), &Fornecedor::nome},        {QStringLiteral("ENDERECO"), &Fornecedor::endereco},
        {QStringLiteral("BAIRRO"), &Fornecedor::bairro},    {QStringLiteral("CEP"), &Fornecedor::cep},
        {QStringLiteral("CNPJ"), &Fornecedor::cnpj},        {QStringLiteral("IE"), &Fornecedor::ie},
        {QStringLiteral("CONTATO"), &Fornecedor::contato},  {QStringLiteral("FANTASIA"), &Fornecedor::fantasia},
        {QStringLiteral("CIDADE"), &Fornecedor::cidade},    {QStringLiteral("ESTADO"), &Fornecedor::uf},
        {QStringLiteral("TELEFONE1"), &Fornecedor::fone1},  {QStringLiteral("TELEFONE2"), &Fornecedor::fone2},
        {QStringLiteral("FAX1"), &Fornecedor::fax},         {QStringLiteral("FAX2"), &Fornecedor::fax2},
        {QStringLiteral("CELULAR"), &Fornecedor::celular},  {QStringLiteral("EMAIL"), &Fornecedor::email},
        {QStringLiteral("SITE"), &Fornecedor::site}};
    if (nome == QLatin1String("DESTINATARIO"))
        return nome;
    if (nome == QLatin1String("CODIGO"))
        return ajusta(QString::number(f.codigo), w);
    // A name not in the table still takes up w blanks, so the columns after it keep their place.
    auto i = textos.find(nome);
    return ajusta(i != textos.end() ? f.*(i.value()) : QString(), w);
}

QString tituloFormato(const std::vector<CampoFormato>& campos)
{
    QString r;
    for (const CampoFormato& c : campos)
        r += ajusta(c.titulo, c.tamanho);
    return r;
}

QString linhaFormato(const std::vector<CampoFormato>& campos, const ValorCampo& valor)
{
    QString r;
    // The row built so far goes to the callback because the observations need its length to indent
    // their further lines.
    for (const CampoFormato& c : campos)
        r += valor(c.nome, c.tamanho, r);
    return r;
}

QString linhaEtiqueta(const std::vector<CampoFormato>& campos, int l, const ValorCampo& valor)
{
    QString r;
    for (const CampoFormato& c : campos) {
        const auto n = inteiroDigitado(QStringLiteral("0") + c.titulo.trimmed());
        if (n && *n == l)
            r += valor(c.nome, c.tamanho, r);
    }
    return r;
}

QStringList fatiasFormato(const QString& texto, int largura, bool quebraLinhas)
{
    QStringList r;
    const QStringList pedacos = quebraLinhas ? texto.split(QLatin1Char('\r')) : QStringList{texto};
    for (QString p : pedacos) {
        p.remove(QLatin1Char('\n'));
        // With a width of 3, "ABCDEFG" gives "ABC", "DEF" and "G"; an empty piece gives no slice
        // at all. The width must be above 0 for the piece to shrink, which larguraFormato ensures
        // with its default.
        while (!p.isEmpty()) {
            r << p.left(largura);
            p = p.mid(largura);
        }
    }
    return r;
}

void gravaEtiquetas(TdtmAplicativo& api, const std::vector<Etiqueta>& etiquetas)
{
    // Comes before the delete, so a queue held elsewhere is left as it was when the exception is
    // thrown.
    if (!vk::etiquetas::reservaFila(api))
        throw vk::etiquetas::FilaEmUso();
    vk::dados::executaSql(api, QStringLiteral("delete from ETIQUETAMRG"));
    vk::db::Query ins(api.mainDb, &api.mainTx);
    ins.setSql(QStringLiteral("insert into ETIQUETAMRG (LINHA1, LINHA2, LINHA3, LINHA4, LINHA5) values (:l1, :l2, :l3, :l4, :l5)"));
    for (const Etiqueta& e : etiquetas) {
        QVariantMap p;
        bool algum = false;
        for (int i = 0; i < 5; ++i) {
            // The cut comes before the test for blanks: a line whose first 70 characters are blank
            // counts as empty even if text follows. Leading blanks of a line with text are kept.
            const QString t = e[size_t(i)].left(70);
            algum = algum || !t.trimmed().isEmpty();
            p[QStringLiteral("l%1").arg(i + 1)] = t.trimmed().isEmpty() ? QVariant() : QVariant(t);
        }
        if (!algum)
            continue;
        ins.setParams(p);
        ins.ExecSQL();
    }
}

} // namespace vk::relatorios::cadastros
