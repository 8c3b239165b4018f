#pragma once
#include <functional>
// Bank return files: the bank recognised from the first line, every detail record read into a
// return row by the bank's layout table (positions, conversions, slip look-up, texts). A file
// that is foreign or malformed is refused whole, with a message naming the file and, for a bad
// line, its number and field: nothing of it can be settled. Records the layout marks as
// informative (Pix data, credit splits, CNAB 240's segment Y) are passed over and named in
// `avisos`. A date after the file's writing, or a trailer count the details do not match,
// refuses the file. No widgets.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QHash>
#include <QStringList>

class TdtmReceber;

namespace vk::retorno {

inline constexpr const char* kBoletoNaoLocalizado = "Chave do boleto não localizado no contas a receber";

// One detail record of a return file.
struct LinhaRetorno {
    int linhaArquivo = 0;        // line number of the record in the file (T segment for CNAB 240)
    int leiaute = 0;             // 240 or 400: the layout the record was read in
    int codCli = 0;
    QString nomeCli;
    QString nossoNumero;         // digits of the file's field
    vk::Decimal valorTit;
    QString motivo[5];
    vk::Decimal despesasCobranca, despesasCustas;
    int codOcorrencia = 0;
    QString ocorrencia;
    QDate dataPagto;
    vk::Decimal vlrPago;
    // What the bank declares beside the payment (0 when the layout or the record has none): the
    // rebate and discount it granted, which settle the title with the payment, and the interest
    // charged, which the payment includes.
    vk::Decimal abatimento, desconto, juros;
    QString ocorrencia2, ocorrenciaA001, complemOcor;
    int codOcorrencia2 = 0;
    int chaveBoleto = 0;
    bool selecionada = true;     // "Baixar"
    QString obsBoleto;
    vk::Decimal vlrParcela, vlrRest;
    QString baixaTmp = QStringLiteral("Nao"); // "Nao", "Total", "Parcial", "Ja baixado"
    QString planoConta;
};

// The bank keys of the return window.
inline constexpr const char* kSemBanco = "...";

struct Leitura {
    QString banco = QString::fromLatin1(kSemBanco);  // "BB", "CEF", ...
    QString arquivo;
    QList<LinhaRetorno> linhas;
    QString erro;                // why the file was refused (empty: read)
    QStringList avisos;          // what a file read was told of (records of other kinds passed over)
    bool ok() const { return erro.isEmpty(); }
};

// The bank key of a first line (trailing blanks ignored): 240 characters by positions 1-3, 400
// by positions 77-79; a "237" header is Cressol when positions 40-46 hold the Cressol wallet's
// agreement code, Bradesco when 80-87 read "BRADESCO". Empty when no bank's rule knows it.
QString identificaBanco(const QString& primeiraLinha, const QStringList& conveniosCressol = {});

// The bank number of the slips (`BOLETOS.NRO_BANCO`) of a bank key; 0 for none.
int numeroDoBanco(const QString& banco);
// Whether a row's occurrence settles a title at that bank (the amount and the tick aside).
bool ocorrenciaDeBaixa(const QString& banco, const LinhaRetorno& l);
// The rows the settlement would take: ticked, of a slip found, with a settling occurrence and
// an amount paid, not settled yet. None: the window says so instead of asking to settle.
int linhasParaBaixar(const Leitura& leitura);
// Itaú's CNAB 400 error and information codes (positions 378-385) by the occurrence's table.
QString erroItau400(const QString& codigo, int ocorrencia);

// Sicoob's built-in texts: movement codes, and the motives of movements 28 and 02, 03, 26, 30.
QString ocorrenciaSicoob(int codigo);
QString motivoSicoob(int motivo, int movimento);

// Itaú's built-in movement and occurrence texts (CNAB 240 and 400).
QString ocorrenciaItau(int codigo);

// The CNAB 400 banks' texts, by the two characters read (case and blanks count).
QString ocorrenciaSicredi(const QString& codigo);
QString motivoSicredi(const QString& codigo);
QString ocorrenciaBanrisul(const QString& codigo);
// A Banrisul motive by the table of its occurrence's group (two blanks: none).
QString motivoBanrisul(const QString& motivo, const QString& ocorrencia);
QString ocorrenciaHsbc(const QString& codigo);
QString ocorrenciaSantander(const QString& codigo);
QString ocorrenciaBradesco(const QString& codigo);
// A Bradesco or Cressol rejection motive: number 1 to 5 of the ten-character block, only for
// occurrence "03".
QString motivoBradesco(const QString& ocorrencia, const QString& bloco, int numero);

// FEBRABAN's code lists of the CNAB 240 returns, read from the program folder.
inline const QStringList kListasCodigos = {QStringLiteral("RetornoC047_02032630.txt"), QStringLiteral("RetornoC047_28.txt"),
                                           QStringLiteral("RetornoC047_060917.txt"), QStringLiteral("RetornoC044.txt"),
                                           QStringLiteral("RetornoA001.txt")};
class ListasCodigos {
public:
    explicit ListasCodigos(const QString& pasta);
    // Movement code text (list C044).
    QString ocorrencia(int codigo) const;
    // Motive text of a movement (lists C047: 02, 03, 26, 30; 28; 06, 09, 17).
    QString motivo(int motivo, int movimento) const;
    // Payer occurrence text (list A001).
    QString ocorrenciaSacado(int codigo) const;
    // The names of the lists missing from the folder, in the order they are looked for.
    QStringList faltando() const { return m_faltando; }
    // A code part of a list line: quotes dropped, its digits as a whole number (none: 0).
    static int codigoDe(const QString& parte);
    // The text of a code in a list's lines; the code first (`codigoPrimeiro`) or the text first.
    static QString procura(const QStringList& linhas, int codigo, bool codigoPrimeiro);

private:
    QStringList m_c044, m_c047a, m_c047b, m_c047c, m_a001;
    QStringList m_faltando;
    // Each list by code, as procura finds it (the first line of a code wins): a return file asks
    // for a few codes thousands of times.
    QHash<int, QString> m_iC044, m_iC047a, m_iC047b, m_iC047c, m_iA001;
};

// Reads a return file: recognises its bank and reads it with the bank's reader, each slip
// looked up in the receivables database (parameters only). `pastaCodigos`: where the code lists
// are; `conveniosCressol`: the agreement codes of the Cressol wallets.
// `aCadaLinha` runs once for every line read (the window's progress bar).
Leitura leArquivo(TdtmReceber& receber, const QString& caminho, const QString& pastaCodigos, const QStringList& conveniosCressol = {},
                  const std::function<void()>& aCadaLinha = {});

} // namespace vk::retorno
