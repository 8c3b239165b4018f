#pragma once
// The agrochemical book without windows: the products of the book (prescription data marked to
// print), their opening balances, the period's purchases and entry invoices and the prescription
// lines that sold them, the participants as the SIG@ files name them, the package conversion,
// and the temporary book file the SIG@ book export is made from. Balances and quantities are
// kept to 3 decimals after each step.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class RecordApi;
class TdtmAplicativo;

namespace vk::agro {

// The temporary book file, under the data folder's drive C:.
inline const QString kArquivoLivroTemporario = QStringLiteral("c:\\drivevkq\\Livro_Agrotoxico_Tmp.txt");

// The street-type code of an address: "AV" 05, "RUA" 34, "CAP" 49, "LINHA" 46, else 01.
QString codigoLogradouro(const QString& endereco);
// The quantity the SIG@ file reports: in packages when the product is multi-volume ("T") with a
// package volume above 0 ("l"/"kg": ÷ volume; "g"/"ml": ÷ volume × 1000), else as it is.
vk::Decimal quantidadeInformada(const vk::Decimal& quantidade, const vk::Decimal& volume, const QString& unidade, bool multiVolume);
// "BR" + "AAAAMM" + "RA" + the number zero-filled to 6 digits ("RA000000" below 1).
QString codigoArt(const QDate& data, int nroArt);
// A balance rounded as the book keeps it.
inline vk::Decimal tresCasas(const vk::Decimal& v) { return v.round(3); }

struct FiltroLivro {
    QDate inicio, fim;
    bool porNome = false;
    QString nome;        // a name prefix (upper case)
    bool porCodigo = false;
    int codigoIni = 0, codigoFin = 0;
    bool ordemNome = true;
};

struct ProdutoLivro {
    int codMer = 0;
    QString nomMer, princAtivo, formulacao, concentracao, classe, codProMapa;
    vk::Decimal estIni, volumeEmbalagem;
    int codUniE = 0;
    bool multiVolume = false;
    QString uniMer; // the selling unit
};

// A participant as the book prints it and the SIG@ file names it.
struct ParticipanteLivro {
    QString tipo; // "PJ" or "PF"
    QString documento; // digits only
    QString nome, logradouro, endereco, bairro, cep, cidade, ibge;
};

struct MovimentoLivro {
    bool saida = false; // a prescription line
    QString documento, serie;
    QDate data;
    vk::Decimal quantidade;
    int nroArt = 0;
    QString nomCli; // prescription lines print the prescription's name
    ParticipanteLivro participante;
};

// The products of the book (RECEITUARIO rows above 0 marked to print) with every typed value
// bound, on the report-only connection.
QList<ProdutoLivro> produtosDoLivro(TdtmAplicativo& api, const FiltroLivro& filtro);
// The opening balance at `inicio` (main connection): initial stock − prescriptions before +
// purchases of ordinary notes ("entrada_pedido" "F") before + entry invoices before.
vk::Decimal saldoAnterior(RecordApi& api, const ProdutoLivro& p, const QDate& inicio);
// The city look-up the participants use (IBGE code, "0" when not found).
using BuscaIbge = std::function<QString(const QString& cidade, const QString& uf, const QString& cep)>;
// The period's purchases and entry invoices by issue date, then the prescription lines by date.
struct MovimentosLivro {
    QList<MovimentoLivro> entradas, saidas;
};
// A customer among the active ones as the SIG@ files name it ("PF" for kinds "F" and "A" with
// the CPF, else "PJ" with the CNPJ); an inactive or unknown one gives empty fields, IBGE "0".
ParticipanteLivro participanteCliente(RecordApi* receber, int codigo, const BuscaIbge& ibge);
// The current company's CNPJ as the management module holds it (empty without a company).
QString cnpjDaEmpresa(const Contexto& ctx);
// The digits of a text.
QString soDigitos(const QString& texto);
MovimentosLivro movimentosDoLivro(TdtmAplicativo& api, RecordApi* receber, int codMer, const QDate& inicio, const QDate& fim,
                                  const BuscaIbge& ibge);

// A text field of a SIG@ line: the fields are split on ";" with no quoting, so the separator
// and line breaks inside a value become blanks.
QString campoSiga(const QString& texto);

// Lines of the temporary book file (every text field through campoSiga).
QString linhaCabecalhoTemporario(const QDate& hoje, const QDate& inicio, const QDate& fim);
QString linhaProdutoTemporario(const QString& cnpj, const QString& regSaa, const ProdutoLivro& p, const QString& nomeUnidade,
                               const QDate& inicio, const QDate& fim, int movimentos);
QString linhaMovimentoTemporario(const MovimentoLivro& m, const vk::Decimal& quantidadeInformada);
// The critiques of a product that had movements (empty: none).
QStringList criticasProduto(const ProdutoLivro& p);

// Writes text lines whole in Windows-1252 with CR LF ends: a temporary name beside the file,
// renamed at the end; a character outside the code page is written as "?". False with the
// reason (naming the file) when it could not be written; an older file is then left intact.
bool gravaArquivoWindows1252(const QString& caminho, const QStringList& linhas, QString* erro);

} // namespace vk::agro
