#pragma once
// The small shared routines every part of the program uses for numbers, texts, dates and files,
// and the ones that tie the program to its workstation: the number and date conventions, the
// configuration file VKQAplic.ini and the work folder C:\DriveVKQ, the machine's identity and
// the process helpers. Texts are 1-based where a routine takes a position.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace vk::core {

// The program's own number and date conventions, shared by the whole process. Everything the
// program writes into SQL, files and reports relies on the decimal point.
struct FormatSettings {
    QChar decimalSeparator{u'.'};
    QChar thousandSeparator{u','};
    QString shortDateFormat{QStringLiteral("dd/mm/yyyy")};
    QString shortTimeFormat{QStringLiteral("HH:MM:SS")};
};

FormatSettings& formatSettings();
// Puts back the four values the program relies on.
void resetFormatSettings();

// A text that cannot be read as the number or date a routine needs.
class ConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The plain float-to-text form: up to 15 significant digits, shortest form, exponent form
// ("1E15", "1E-5") only for very large or very small values, the program's decimal separator.
QString floatToStr(double value);
// A date as text in the program's short date format, and the way back (nullopt when the text
// is not a date). Two-digit years fall within 50 years of the current year.
QString dateToStr(const QDate& date);
std::optional<QDate> strToDate(const QString& text);
// A time as text in the program's short time format.
QString timeToStr(const QTime& time);

} // namespace vk::core

// ---- Numbers and amounts ----
// Exact round half to even at `casas` decimals (0..18): 2.675 -> 2.68, 2.665 -> 2.66,
// 0.125 -> 0.12, 1.005 -> 1.00.
vk::Decimal ArredondaCasas(int casas, const vk::Decimal& valor);
// The fiscal "rule of five": only the two digits after the kept ones (the guard digits) count.
// A first guard digit 5 rounds up when the kept digit is odd or the second guard digit is not
// 0, down when the kept digit is even and the second is 0; with no kept digit (0.005 at two
// decimals) the 5 itself counts as the kept digit, so it rounds up. Any other guard digits
// round to the nearest. Digits past the guards never count (2.66500001 -> 2.66); a negative
// value is rounded by its size and keeps its sign.
vk::Decimal ArredondaCasasRegra5(int casas, const vk::Decimal& valor);
vk::Decimal ArredondaRegra5(int casas, const vk::Decimal& valor);
// The same routines on a double, through its shortest text of up to 15 significant digits, so
// a double and a Decimal of the same amount always round alike; a value beyond the range of
// amounts (or no number) comes back unchanged.
double ArredondaCasas(int casas, double valor);
double ArredondaCasasRegra5(int casas, double valor);
double ArredondaRegra5(int casas, double valor);
// valor * taxa / 100, exact (a rate in per cent applied to an amount, before any rounding).
vk::Decimal PorCento(const vk::Decimal& valor, const vk::Decimal& taxa);
double DivisaoSegura(double dividendo, double divisor);
int ParteInteira(double valor); // throws vk::core::ConversionError
double CalculaJuros(bool composto, double principal, int dias, double taxaDia);
// The exact twins, shared by payables and receivables: the quotient rounded once to `casas`
// decimals (ties to even), 0 when either side is 0; the amount plus interest at `taxaDia` per
// cent a day, simple (the interest rounded to 2 decimals) or compounded by whole blocks of 30
// days (each block's interest rounded and added before the next, the rest of the days simple
// on the result); days below 0 count as 0.
vk::Decimal DivisaoSegura(const vk::Decimal& dividendo, const vk::Decimal& divisor, int casas);
vk::Decimal CalculaJuros(bool composto, const vk::Decimal& principal, int dias, const vk::Decimal& taxaDia);
bool ComparaValores(int casas, bool tolerancia, double valor1, double valor2);
double SoNumerosParaValor(const QString& texto);
QString FloatParaTextoPonto(double valor);
QString FloatParaTextoVirgula(double valor);
// The exact forms: every digit the amount holds, no trailing zeros of the fraction, no
// thousands mark and never the exponent form ("17.5", "-3.25", "0", "1234567.5").
QString FloatParaTextoPonto(const vk::Decimal& valor);
QString FloatParaTextoVirgula(const vk::Decimal& valor);
// Whether the rates and base fit the PIS/COFINS CST under the regime ("1" non-cumulative:
// 1.65 and 7.6; "2" cumulative: 0.65 and 3; CST 50..66 need those rates and a base, 70..75 no
// rates and a base). The rates compare exactly. Throws vk::core::ConversionError when the CST
// does not start with digits.
bool ValidaCstPisCofins(const QString& cst, const QString& regime, const vk::Decimal& base,
                        const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins);
// The double form reads its numbers as the exact form does (shortest text of 15 digits).
bool ValidaCstPisCofins(const QString& cst, const QString& regime, double base, double aliqPis,
                        double aliqCofins);

// ---- Texts ----
QString PreencheZeros(qint64 valor, int largura);
QString Espacos(int quantidade);
QString RepeteTexto(const QString& texto, int vezes);
QString AjustaLargura(const QString& texto, int largura, bool alinhaEsquerda);
QString CopiaOuCompleta(const QString& texto, int posicao, int quantidade);
QString CentralizaTexto(int colunaEsquerda, int colunaDireita, const QString& texto);
QString EscreveNaColuna(const QString& texto, const QString& linha, const QString& modo,
                        int coluna);
QString TextoAposPosicao(const QString& texto, int posicao);
QString TextoAntesDe(const QString& texto, QChar separador);
QString TextoDepoisDe(const QString& texto, QChar separador);
QString ParteDoTexto(const QString& texto, QChar separador, const QString& modo);
QString TrocaCaracter(const QString& texto, QChar caracter, const QString& troca);
QString TrocaTexto(const QString& texto, const QString& procura, const QString& troca);
QString RemoveCaracter(const QString& texto, QChar caracter);
QString SoNumeros(const QString& texto);
QString SoNumerosEPonto(const QString& texto);
QString RemoveAcentos(const QString& texto);
QString InverteTexto(const QString& texto);
bool ContemTexto(const QString& procura, const QString& texto);
QString IncluiBarra(const QString& caminho);
QChar CaracterNaPosicao(const QString& texto, int posicao); // QChar() outside the text
// tipo "Boolean" gives a bool, "Integer" the 0-based index or -1; any other kind a null variant
QVariant ProcuraNaLista(const QStringList& lista, const QString& valor, const QString& tipo);
QString BooleanoParaTF(bool valor);
QString BooleanoParaSimNao(bool valor);
bool TextoParaBooleano(const QString& texto);
bool EhComboBox(const QString& nomeClasse);
bool EhMemo(const QString& nomeClasse);
QString MascaraCpfCnpj(const QString& digitos, const QString& tipoPessoa);
// "CEP", "CNPJ" or "CPF" mask over the digits of the text; empty for another kind
QString FormataMascara(const QString& texto, const QString& tipo);

// ---- Dates and times ----
QString FormataDataPadrao(const QString& padrao, const QDateTime& dataHora);
QString FormataDataPadrao(const QString& padrao, const QDate& data);
QString DataParaMDA(const QString& data); // throws vk::core::ConversionError
int ParteDaData(const QString& parte, const QDate& data);
QDate SomaDias(const QDate& data, int dias);    // throws on an invalid date
QDate SomaDias(const QString& data, int dias);  // throws when the text is not a date
int DiasNoMes(int mes, int ano);
QString NomeDoMes(int mes);
QString NomeDoMesAbreviado(int mes);
QString DiaDaSemana(const QDate& data);
QString DiaDaSemanaAbreviado(const QDate& data);
QString DataPorExtenso(const QString& prefixo, const QDate& data);
bool DataInvalida(const QString& texto);
int SegundosDoDia();
// The local time of day, to the second. Stores write it on hundreds of rows: QTime::currentTime
// reads the time zone's file again on every call, this reads it again once a minute.
QTime HoraAtual();
QDateTime DataDoArquivo(const QString& arquivo); // invalid when the file does not exist

// ---- Files and the rest ----
// File names may be Windows-style ("C:\DriveVKQ\x.txt"); they go through vk::os::localPath.
bool CopiaArquivo(const QString& origem, const QString& destino);
void Espera(int milissegundos);

// ---- INI files (read and written the way Windows profile files are) ----
// Section and key compared without regard to case; the value is trimmed and loses a pair of
// enclosing quotes. The fallback when the file, the section or the key is missing.
QString IniLeValor(const QString& arquivo, const QString& secao, const QString& chave,
                   const QString& padrao = QString());
// Writes "chave=valor" into the section, creating the file, the section or the key as needed.
// False when the file cannot be written (its folder must exist).
bool IniGravaValor(const QString& arquivo, const QString& secao, const QString& chave,
                   const QString& valor);

// ---- Regional settings, configuration file and workstation ----
void ConfiguraRegional();
bool ForcaSeparadorPonto();
QString PastaDoPrograma();
QString LocalizaPastaIni();
QString GaranteIniPadrao();
QString VersaoWindows();
QString SerialDoVolume(const QString& raiz);
QString NomeDoComputador();
QString NomeDoUsuarioWindows();
bool EncerraProcesso(const QString& executavel);
void LiberaMemoria();
